#pragma once
// The network race's chat: the six-line log, the stock phrases on the digit
// keys, and the cleaning of received text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class NetChatLog {
public:
    static constexpr int kLines = 6;
    struct Line {
        std::string text;
        uint32_t colour = 0;  // opaque ARGB
    };

    // "NAME>   TEXT" in the pilot's colour (made opaque); with six lines held
    // the oldest goes and every line moves up with its colour. Lines never
    // expire.
    void add(const std::string& name, const std::string& text, uint32_t rgb);
    int count() const { return count_; }
    const Line& line(int i) const { return lines_[static_cast<size_t>(i)]; }
    void clear() { count_ = 0; }

private:
    std::array<Line, kLines> lines_;
    int count_ = 0;
};

// The phrase of digit key 1..9; empty for anything else.
const char* stockPhrase(int digit);
// The highest digit 1..9 whose key was pressed (pressed[d - 1]); 0 for none.
int stockPhraseDigit(const std::array<bool, 9>& pressed);

// Received chat text as it is shown: cut at the first zero within `size`
// bytes, control bytes as blanks, then the word filter.
std::string cleanChatText(const char* text, size_t size);
