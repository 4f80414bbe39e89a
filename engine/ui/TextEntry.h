#pragma once
// The editing rules of the one-line text box: typed characters through a
// fixed UK key map in five character groups, the caret keys, insert and
// overwrite, and the length limit.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/ElementInput.h"

struct CharacterGroups {
    bool digits = true;
    bool letters = true;
    bool space = false;
    bool punctuation = false;  // ; : , .
    bool symbols = false;
};

// The character typed this frame (pressed or repeating): letters, digits,
// symbols, punctuation, space in that order, each group only when allowed;
// -1 for none. Either Shift key selects the shifted column.
int keyToCharacter(const ElementInput& input, const CharacterGroups& groups);

// Scan codes of the keys the text box handles itself.
namespace scan {
inline constexpr int Backspace = 14;
inline constexpr int LeftShift = 42;
inline constexpr int RightShift = 54;
inline constexpr int Home = 199;
inline constexpr int Left = 203;
inline constexpr int Right = 205;
inline constexpr int End = 207;
inline constexpr int Insert = 210;
inline constexpr int Delete = 211;
}  // namespace scan

class TextEntry {
public:
    static constexpr int kLimit = 49;  // characters the text can ever hold

    // Taken only when shorter than 50 characters and than `maxLength`; the
    // caret goes to its end. False when refused.
    bool setText(const char* text);
    const std::string& text() const { return text_; }
    void setMaxLength(int n) { maxLength = n >= 50 ? kLimit : n; }

    // The caret keys, then one of Backspace, Delete or a typed character.
    void applyKeys(const ElementInput& input, const CharacterGroups& groups);

    // Puts the caret before the character under a click `offset` pixels from
    // the text's start (at the end past the text); `widthTo(i)` is the width
    // of the first i characters.
    void placeCaret(float offset, const std::function<float(int)>& widthTo);

    int maxLength = kLimit;
    bool insertMode = true;
    int caret = 0;

private:
    std::string text_;
};
