#include "platform/store/SettingsStore.h"

#include <charconv>
#include <cstring>

namespace store {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string fourBytes(uint32_t bits) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return out;
}

uint32_t bitsOf(const std::string& bytes) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return bits;
}

const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Dword: return "dword";
        case ValueType::Float: return "float";
        case ValueType::Byte: return "byte";
        case ValueType::Text: return "text";
        case ValueType::Blob: return "blob";
    }
    return "blob";
}

const char kHex[] = "0123456789abcdef";

void appendEscapedText(std::string& out, const std::string& text) {
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
}

void appendValue(std::string& out, const Value& value) {
    out += typeName(value.type);
    out += ':';
    switch (value.type) {
        case ValueType::Dword: {
            out += std::to_string(static_cast<int32_t>(bitsOf(value.bytes)));
            break;
        }
        case ValueType::Float: {
            uint32_t bits = bitsOf(value.bytes);
            float f;
            std::memcpy(&f, &bits, 4);
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
            out.append(buffer, result.ptr);
            break;
        }
        case ValueType::Byte: out += std::to_string(static_cast<uint8_t>(value.bytes[0])); break;
        case ValueType::Text: appendEscapedText(out, value.bytes); break;
        case ValueType::Blob:
            for (char ch : value.bytes) {
                unsigned char c = static_cast<unsigned char>(ch);
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            break;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <typename Int>
bool parseInteger(std::string_view s, Int& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (*begin == '+') return false;
    auto result = std::from_chars(begin, end, out, 10);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseText(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 2 >= s.size()) return false;
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool parseValue(std::string_view spec, Value& value) {
    size_t colon = spec.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view type = spec.substr(0, colon);
    std::string_view data = spec.substr(colon + 1);
    if (equalsIgnoringAsciiCase(type, "text")) {
        value.type = ValueType::Text;
        return parseText(data, value.bytes);
    }
    data = trim(data);
    if (equalsIgnoringAsciiCase(type, "dword")) {
        int32_t v;
        if (!parseInteger(data, v)) return false;
        value = Value::dword(v);
        return true;
    }
    if (equalsIgnoringAsciiCase(type, "byte")) {
        unsigned v;
        if (!parseInteger(data, v) || v > 255) return false;
        value = Value::byte(static_cast<uint8_t>(v));
        return true;
    }
    if (equalsIgnoringAsciiCase(type, "float")) {
        float f;
        if (data.empty() || data.front() == '+') return false;
        auto result = std::from_chars(data.data(), data.data() + data.size(), f);
        if (result.ec != std::errc() || result.ptr != data.data() + data.size()) return false;
        value = Value::floating(f);
        return true;
    }
    if (equalsIgnoringAsciiCase(type, "blob")) {
        if (data.size() % 2 != 0) return false;
        value.type = ValueType::Blob;
        value.bytes.clear();
        value.bytes.reserve(data.size() / 2);
        for (size_t i = 0; i < data.size(); i += 2) {
            int hi = hexDigit(data[i]), lo = hexDigit(data[i + 1]);
            if (hi < 0 || lo < 0) return false;
            value.bytes += static_cast<char>(hi * 16 + lo);
        }
        return true;
    }
    return false;
}

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

Value Value::dword(int32_t v) { return {ValueType::Dword, fourBytes(static_cast<uint32_t>(v))}; }

Value Value::floating(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return {ValueType::Float, fourBytes(bits)};
}

Value Value::byte(uint8_t v) { return {ValueType::Byte, std::string(1, static_cast<char>(v))}; }

Value Value::text(std::string_view v) { return {ValueType::Text, std::string(v)}; }

Value Value::blob(const void* data, size_t size) {
    return {ValueType::Blob, std::string(static_cast<const char*>(data), size)};
}

SettingsStore::Group& SettingsStore::group(std::string_view name) {
    for (Group& g : groups_) {
        if (equalsIgnoringAsciiCase(g.name, name)) return g;
    }
    groups_.push_back({std::string(name), {}});
    return groups_.back();
}

const SettingsStore::Group* SettingsStore::findGroup(std::string_view name) const {
    for (const Group& g : groups_) {
        if (equalsIgnoringAsciiCase(g.name, name)) return &g;
    }
    return nullptr;
}

void SettingsStore::set(std::string_view groupName, std::string_view name, Value value) {
    Group& g = group(groupName);
    for (Entry& e : g.entries) {
        if (equalsIgnoringAsciiCase(e.name, name)) {
            e.value = std::move(value);
            return;
        }
    }
    g.entries.push_back({std::string(name), std::move(value)});
}

const Value* SettingsStore::find(std::string_view groupName, std::string_view name) const {
    const Group* g = findGroup(groupName);
    if (!g) return nullptr;
    for (const Entry& e : g->entries) {
        if (equalsIgnoringAsciiCase(e.name, name)) return &e.value;
    }
    return nullptr;
}

std::string SettingsStore::serialize() const {
    std::string out = "# Skimmerdash settings. Written by the game; lines are Name = type:value.\n";
    for (const Group& g : groups_) {
        out += "\n[";
        out += g.name;
        out += "]\n";
        for (const Entry& e : g.entries) {
            out += e.name;
            out += " = ";
            appendValue(out, e.value);
            out += '\n';
        }
    }
    return out;
}

bool SettingsStore::parse(std::string_view text, std::string* error) {
    groups_.clear();
    auto fail = [&](int line, const char* why) {
        groups_.clear();
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    if (!text.empty() && text.back() != '\n') {
        int lines = 1;
        for (char c : text) lines += c == '\n';
        return fail(lines, "cut off (no line break at the end)");
    }
    Group* current = nullptr;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (char c : line) {
            unsigned char u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F) return fail(lineNumber, "control character");
        }
        std::string_view body = trim(line);
        if (body.empty() || body.front() == '#' || body.front() == ';') continue;
        if (body.front() == '[') {
            if (body.back() != ']' || body.size() < 3) return fail(lineNumber, "malformed group line");
            std::string_view name = body.substr(1, body.size() - 2);
            if (name.find_first_of("[]") != std::string_view::npos || trim(name) != name)
                return fail(lineNumber, "malformed group name");
            current = &group(name);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail(lineNumber, "no '=' in value line");
        if (!current) return fail(lineNumber, "value before the first group");
        std::string_view name = trim(line.substr(0, eq));
        if (name.empty()) return fail(lineNumber, "empty value name");
        std::string_view spec = line.substr(eq + 1);
        while (!spec.empty() && isBlank(spec.front())) spec.remove_prefix(1);
        Value value;
        if (!parseValue(spec, value)) return fail(lineNumber, "malformed value");
        bool replaced = false;
        for (Entry& e : current->entries) {
            if (equalsIgnoringAsciiCase(e.name, name)) {
                e.value = std::move(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) current->entries.push_back({std::string(name), std::move(value)});
    }
    return true;
}

}  // namespace store
