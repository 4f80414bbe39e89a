#include "game/server/ServerAddress.h"

#include "platform/net/LocalAddress.h"

std::string dottedAddress(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." +
           std::to_string((ip >> 8) & 255) + "." + std::to_string(ip & 255);
}

bool getLocalAddress(std::string& out) {
    std::string text = dottedAddress(net::machineAddress());
    if (text.size() > kPaddedAddressLength) return false;
    out = text;
    return true;
}

bool parsePaddedAddress(std::string_view text, uint32_t& ip) {
    uint32_t value = 0;
    size_t pos = 0;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
        uint32_t number = 0;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++digits > 3) return false;
            number = number * 10 + static_cast<uint32_t>(text[pos] - '0');
            ++pos;
        }
        if (digits == 0 || number > 255) return false;
        value = (value << 8) | number;
    }
    if (pos != text.size()) return false;
    ip = value;
    return true;
}

bool insertChar(std::string& text, char ch, size_t position) {
    if (position > text.size()) return false;
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(position), ch);
    return true;
}

bool padAddress(std::string& address) {
    uint32_t ip = 0;
    if (!parsePaddedAddress(address, ip)) return false;
    // Each dot before its place (3, 7, 11) shifts its group right by a '0' at
    // the group's start; the last group is filled at position 12.
    std::string text = address;
    for (size_t pos = 0; pos < kPaddedAddressLength; ++pos) {
        if (pos == 3 || pos == 7 || pos == 11) continue;
        if (pos < text.size() && text[pos] == '.') insertChar(text, '0', pos / 4 * 4);
    }
    for (int i = 0; i < 4 && text.size() < kPaddedAddressLength; ++i) insertChar(text, '0', 12);
    address = text;
    return true;
}
