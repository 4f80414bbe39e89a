#pragma once
// The query of a request, read by the rules the game writes it with
// (escapeQueryData): letters, digits, '-', '.' and '_' stand for themselves,
// '%' and two hex digits for any byte; '&' separates the fields and the first
// '=' of a field ends its name. Anything else is refused, so a value can only
// hold what a sender meant to put there.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

// Longest decoded value: action 41 carries three texts of at most 99 bytes,
// each with a two-digit length.
inline constexpr size_t kMaxQueryValue = 303;
inline constexpr size_t kMaxQueryFields = 8;

// Decodes one escaped text; false for a stray byte, a '%' without two hex
// digits, or a result longer than maxLength.
bool percentDecode(std::string_view text, size_t maxLength, std::string& out);

// True when the text holds a byte below 0x20 or 0x7F.
bool hasControlByte(std::string_view text);

class Query {
public:
    // False, with `why` set, for an empty query, a malformed or duplicated
    // field, more than kMaxQueryFields fields, or a value that is too long or
    // holds a control byte.
    bool parse(std::string_view query, std::string& why);

    // The decoded value of a field; none when the field is absent.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace gameserver
