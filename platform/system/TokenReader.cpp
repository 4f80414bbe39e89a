#include "platform/system/TokenReader.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/system/FileBytes.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// from_chars takes no leading '+', which the data files use.
std::string_view dropPlus(std::string_view t) {
    if (t.size() > 1 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
    return t;
}

template <typename T>
bool parseReal(std::string_view token, T& out) {
    token = dropPlus(token);
    if (token.empty()) return false;
    T value{};
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string quoted(std::string_view token) {
    std::string s = "\"";
    for (char c : token.substr(0, 40)) s += (static_cast<unsigned char>(c) < 32 ? '?' : c);
    if (token.size() > 40) s += "...";
    return s + "\"";
}

}  // namespace

bool parseFloatToken(std::string_view token, float& out) { return parseReal(token, out); }
bool parseDoubleToken(std::string_view token, double& out) { return parseReal(token, out); }

bool parseIntToken(std::string_view token, int& out) {
    token = dropPlus(token);
    if (token.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size()) return false;
    out = value;
    return true;
}

bool parseHexToken(std::string_view token, uint32_t& out) {
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) token.remove_prefix(2);
    if (token.empty() || token.size() > 8) return false;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, 16);
    if (ec != std::errc() || end != token.data() + token.size()) return false;
    out = value;
    return true;
}

TokenReader::TokenReader(std::string_view text, std::string name, Comments comments, size_t maxToken)
    : text_(text), name_(std::move(name)), comments_(comments), maxToken_(maxToken) {}

bool TokenReader::rawNext(std::string_view& token) {
    while (pos_ < text_.size() && isSpace(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
    }
    if (pos_ >= text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
    token = text_.substr(start, pos_ - start);
    return true;
}

bool TokenReader::next(std::string_view& token) {
    if (failed_) return false;
    std::string_view t;
    for (;;) {
        if (!rawNext(t)) return false;
        if (comments_ == Comments::Slashes && t.starts_with("//")) {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            continue;
        }
        if (comments_ == Comments::Slashes && t.starts_with("/*")) {
            int openedAt = line_;
            bool closed = t.size() >= 4 && t.ends_with("*/");
            while (!closed) {
                if (!rawNext(t)) {
                    line_ = openedAt;
                    return fail("a comment opened here is never closed");
                }
                closed = t.ends_with("*/");
            }
            continue;
        }
        break;
    }
    if (t.size() > maxToken_) return failAt(t, nullptr);
    token = t;
    return true;
}

bool TokenReader::read(std::string_view& token, const char* what) {
    if (next(token)) return true;
    if (!failed_) fail(std::string("the file ends where ") + what + " was expected");
    return false;
}

bool TokenReader::skip(const char* what) {
    std::string_view t;
    return read(t, what);
}

bool TokenReader::expect(std::string_view word) {
    std::string_view t;
    std::string what = "\"" + std::string(word) + "\"";
    if (!read(t, what.c_str())) return false;
    bool same = t.size() == word.size();
    for (size_t i = 0; same && i < t.size(); ++i) same = lower(t[i]) == lower(word[i]);
    if (!same) return fail(what + " was expected, not " + quoted(t));
    return true;
}

bool TokenReader::failAt(std::string_view token, const char* expected) {
    if (!expected) return fail("a token longer than " + std::to_string(maxToken_) + " characters: " + quoted(token));
    return fail(std::string(expected) + " was expected, not " + quoted(token));
}

bool TokenReader::readFloat(float& out, const char* what) {
    std::string_view t;
    if (!read(t, what)) return false;
    if (!parseFloatToken(t, out)) return failAt(t, what);
    return true;
}

bool TokenReader::readDouble(double& out, const char* what) {
    std::string_view t;
    if (!read(t, what)) return false;
    if (!parseDoubleToken(t, out)) return failAt(t, what);
    return true;
}

bool TokenReader::readInt(int& out, const char* what) {
    std::string_view t;
    if (!read(t, what)) return false;
    if (!parseIntToken(t, out)) return failAt(t, what);
    return true;
}

bool TokenReader::readIntIn(int& out, int lo, int hi, const char* what) {
    int v = 0;
    if (!readInt(v, what)) return false;
    if (v < lo || v > hi) {
        return fail(std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                    std::to_string(v));
    }
    out = v;
    return true;
}

bool TokenReader::readHex(uint32_t& out, const char* what) {
    std::string_view t;
    if (!read(t, what)) return false;
    if (!parseHexToken(t, out)) return failAt(t, what);
    return true;
}

bool TokenReader::atEnd() {
    if (failed_) return true;
    size_t savedPos = pos_;
    int savedLine = line_;
    std::string_view t;
    bool more = next(t);
    if (failed_) return true;
    pos_ = savedPos;
    line_ = savedLine;
    return !more;
}

bool TokenReader::fail(const std::string& why) {
    if (!failed_) {
        failed_ = true;
        error_ = name_ + ", line " + std::to_string(line_) + ": " + why;
    }
    return false;
}

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes, error) != RC_OK) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}
