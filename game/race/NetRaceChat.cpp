#include "game/race/NetRaceChat.h"

#include <cstring>

#include "game/raceutil/RaceUtilities.h"

void NetChatLog::add(const std::string& name, const std::string& text, uint32_t rgb) {
    if (count_ == kLines) {
        for (int i = 0; i + 1 < kLines; ++i) lines_[static_cast<size_t>(i)] = lines_[static_cast<size_t>(i + 1)];
        count_ = kLines - 1;
    }
    Line& line = lines_[static_cast<size_t>(count_)];
    line.text = name + ">   " + text;
    line.colour = (rgb & 0xffffffu) | 0xff000000u;
    ++count_;
}

const char* stockPhrase(int digit) {
    static const char* const kPhrases[9] = {
        "Hello",
        "Goodbye",
        "Nice Flying!",
        "Your good!",
        "Yeeeehaaarr!",
        "Can you see my dust yet?",
        "Sweet!",
        "Good race, I'll do better next time!",
        "I smell something burning, gotta go!",
    };
    return digit >= 1 && digit <= 9 ? kPhrases[digit - 1] : "";
}

int stockPhraseDigit(const std::array<bool, 9>& pressed) {
    for (int d = 9; d >= 1; --d)
        if (pressed[static_cast<size_t>(d - 1)]) return d;
    return 0;
}

std::string cleanChatText(const char* text, size_t size) {
    std::string s(text, strnlen(text, size));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    filterChat(s);
    return s;
}
