#include "server/Query.h"

namespace gameserver {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!unreserved(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool percentDecode(std::string_view text, size_t maxLength, std::string& out) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (decoded.size() >= maxLength) return false;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (unreserved(c)) {
            decoded += text[i];
            continue;
        }
        if (c != '%' || text.size() - i < 3) return false;
        int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    out = std::move(decoded);
    return true;
}

bool hasControlByte(std::string_view text) {
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool Query::parse(std::string_view query, std::string& why) {
    fields_.clear();
    if (query.empty()) {
        why = "The request has no query.";
        return false;
    }
    size_t start = 0;
    for (;;) {
        size_t end = query.find('&', start);
        std::string_view field =
            query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t equals = field.find('=');
        std::string_view name = field.substr(0, equals);
        if (equals == std::string_view::npos || !plainName(name)) {
            why = "The query has a malformed field.";
            fields_.clear();
            return false;
        }
        std::string value;
        if (!percentDecode(field.substr(equals + 1), kMaxQueryValue, value)) {
            why = "The value of '" + std::string(name) + "' is malformed or too long.";
            fields_.clear();
            return false;
        }
        if (hasControlByte(value)) {
            why = "The value of '" + std::string(name) + "' holds a control character.";
            fields_.clear();
            return false;
        }
        if (this->value(name)) {
            why = "The field '" + std::string(name) + "' is given twice.";
            fields_.clear();
            return false;
        }
        if (fields_.size() >= kMaxQueryFields) {
            why = "The query has too many fields.";
            fields_.clear();
            return false;
        }
        fields_.emplace_back(std::string(name), std::move(value));
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<std::string> Query::value(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace gameserver
