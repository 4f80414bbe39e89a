#include "frontend/select/AircraftInfo.h"

#include <algorithm>
#include <string_view>

#include "platform/system/TokenReader.h"

namespace {

// The next line from `pos` without its line break, cut to kInfoLineLength
// characters; false at the end of the text.
bool nextLine(const std::string& text, size_t& pos, std::string& line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view whole(text.data() + pos, end - pos);
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    line.assign(whole.substr(0, kInfoLineLength));
    pos = end < text.size() ? end + 1 : end;
    return true;
}

}  // namespace

AircraftInfo parseAircraftInfo(const std::string& text) {
    AircraftInfo read;
    size_t pos = 0;
    if (!nextLine(text, pos, read.name) || !nextLine(text, pos, read.classText)) return AircraftInfo{};
    TokenReader numbers(std::string_view(text).substr(pos), "info.txt");
    for (int& v : read.values)
        if (!numbers.readInt(v, "an aircraft figure")) return AircraftInfo{};
    for (int i = 0; i < kInfoBarCount; ++i) read.values[i] = std::clamp(read.values[i], 0, 100);
    return read;
}

AircraftInfo readAircraftInfo(const std::string& path) {
    std::string text, error;
    if (path.empty() || !readTextFile(path, text, error)) return AircraftInfo{};
    return parseAircraftInfo(text);
}
