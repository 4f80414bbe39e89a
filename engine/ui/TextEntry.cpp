#include "engine/ui/TextEntry.h"

#include <cstring>

namespace {

struct KeyCharacter {
    int scanCode;
    int plain;    // -1: the key gives nothing in this group without Shift
    int shifted;  // -1: nothing with Shift
};

constexpr KeyCharacter kLetters[] = {
    {30, 'a', 'A'}, {48, 'b', 'B'}, {46, 'c', 'C'}, {32, 'd', 'D'}, {18, 'e', 'E'}, {33, 'f', 'F'},
    {34, 'g', 'G'}, {35, 'h', 'H'}, {23, 'i', 'I'}, {36, 'j', 'J'}, {37, 'k', 'K'}, {38, 'l', 'L'},
    {50, 'm', 'M'}, {49, 'n', 'N'}, {24, 'o', 'O'}, {25, 'p', 'P'}, {16, 'q', 'Q'}, {19, 'r', 'R'},
    {31, 's', 'S'}, {20, 't', 'T'}, {22, 'u', 'U'}, {47, 'v', 'V'}, {17, 'w', 'W'}, {45, 'x', 'X'},
    {21, 'y', 'Y'}, {44, 'z', 'Z'},
};

constexpr KeyCharacter kDigits[] = {
    // top row: digits only without Shift
    {2, '1', -1}, {3, '2', -1}, {4, '3', -1}, {5, '4', -1}, {6, '5', -1}, {7, '6', -1}, {8, '7', -1},
    {9, '8', -1}, {10, '9', -1}, {11, '0', -1},
    // keypad
    {79, '1', '1'}, {80, '2', '2'}, {81, '3', '3'}, {75, '4', '4'}, {76, '5', '5'}, {77, '6', '6'},
    {71, '7', '7'}, {72, '8', '8'}, {73, '9', '9'}, {82, '0', '0'},
    {12, '-', -1}, {52, '.', -1}, {83, '.', '.'}, {74, '-', '-'},
};

constexpr KeyCharacter kSymbols[] = {
    // the top row gives symbols only with Shift (a UK keyboard's row, # for the pound sign)
    {2, -1, '!'}, {3, -1, '"'}, {4, -1, '#'}, {5, -1, '$'}, {6, -1, '%'}, {7, -1, '^'}, {8, -1, '&'},
    {9, -1, '*'}, {10, -1, '('}, {11, -1, ')'},
    {41, '`', '`'}, {12, '-', '_'}, {13, '=', '+'}, {26, '[', '{'}, {27, ']', '}'}, {39, ';', ':'},
    {40, '\'', '@'}, {43, '\\', '|'}, {51, ',', '<'}, {52, '.', '>'}, {53, '/', '?'},
    {181, '/', '/'}, {55, '*', '*'}, {74, '-', '-'}, {78, '+', '+'},
};

constexpr KeyCharacter kPunctuation[] = {
    {39, ';', ':'}, {51, ',', ','}, {52, '.', '.'}, {83, '.', '.'},
};

constexpr KeyCharacter kSpace[] = {{57, ' ', ' '}};

template <size_t N>
int firstTyped(const ElementInput& input, const KeyCharacter (&keys)[N], bool shift) {
    for (const KeyCharacter& k : keys) {
        const int c = shift ? k.shifted : k.plain;
        if (c >= 0 && input.wasKeyPressedOrRepeated(k.scanCode)) return c;
    }
    return -1;
}

}  // namespace

int keyToCharacter(const ElementInput& input, const CharacterGroups& groups) {
    const bool shift = input.isKeyDown(scan::LeftShift) || input.isKeyDown(scan::RightShift);
    int c = -1;
    if (groups.letters && (c = firstTyped(input, kLetters, shift)) >= 0) return c;
    if (groups.digits && (c = firstTyped(input, kDigits, shift)) >= 0) return c;
    if (groups.symbols && (c = firstTyped(input, kSymbols, shift)) >= 0) return c;
    if (groups.punctuation && (c = firstTyped(input, kPunctuation, shift)) >= 0) return c;
    if (groups.space && (c = firstTyped(input, kSpace, shift)) >= 0) return c;
    return -1;
}

bool TextEntry::setText(const char* text) {
    if (!text) return false;
    const size_t length = std::strlen(text);
    if (length >= 50 || static_cast<int>(length) >= maxLength) return false;
    text_.assign(text, length);
    caret = static_cast<int>(length);
    return true;
}

void TextEntry::applyKeys(const ElementInput& input, const CharacterGroups& groups) {
    const int n = static_cast<int>(text_.size());
    if (input.wasKeyPressedOrRepeated(scan::Insert)) insertMode = !insertMode;
    if (input.wasKeyPressedOrRepeated(scan::Home)) caret = 0;
    if (input.wasKeyPressedOrRepeated(scan::Left) && caret > 0) --caret;
    if (input.wasKeyPressedOrRepeated(scan::End)) caret = n;
    if (input.wasKeyPressedOrRepeated(scan::Right) && caret < n) ++caret;

    if (input.wasKeyPressedOrRepeated(scan::Backspace)) {
        if (n > 0 && caret > 0) {
            text_.erase(static_cast<size_t>(caret - 1), 1);
            --caret;
        }
    } else if (input.wasKeyPressedOrRepeated(scan::Delete)) {
        if (n > 0 && caret < n) text_.erase(static_cast<size_t>(caret), 1);
    } else {
        const int c = keyToCharacter(input, groups);
        if (c < 0) return;
        if (!insertMode && caret < n) {
            text_[static_cast<size_t>(caret)] = static_cast<char>(c);
            ++caret;
        } else if (n < maxLength && n < kLimit) {
            // The caret moves only with a character that went in, so it never
            // passes the end of a full text.
            text_.insert(static_cast<size_t>(caret), 1, static_cast<char>(c));
            ++caret;
        }
    }
}

void TextEntry::placeCaret(float offset, const std::function<float(int)>& widthTo) {
    const int n = static_cast<int>(text_.size());
    for (int i = 0; i <= n; ++i) {
        if (!(offset > widthTo(i))) break;
        caret = i;
    }
}
