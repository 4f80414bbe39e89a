#pragma once
// Groups of named, typed values: the content of the settings file. Group and
// value names are matched ignoring ASCII case, as registry names are; the
// first spelling seen is kept. Order of groups and values is the order in
// which they were first set, so a file keeps its layout across saves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class ValueType : uint8_t { Dword, Float, Byte, Text, Blob };

// The bytes of a value: 4 little-endian bytes for Dword and Float (IEEE
// single), 1 byte for Byte, the characters of a Text (no terminator), the
// raw bytes of a Blob.
struct Value {
    ValueType type = ValueType::Blob;
    std::string bytes;

    static Value dword(int32_t v);
    static Value floating(float v);
    static Value byte(uint8_t v);
    static Value text(std::string_view v);
    static Value blob(const void* data, size_t size);
};

class SettingsStore {
public:
    struct Entry {
        std::string name;
        Value value;
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;
    };

    // The group of that name, created (empty, at the end) when missing.
    Group& group(std::string_view name);
    const Group* findGroup(std::string_view name) const;

    void set(std::string_view group, std::string_view name, Value value);
    const Value* find(std::string_view group, std::string_view name) const;

    const std::vector<Group>& groups() const { return groups_; }
    bool empty() const { return groups_.empty(); }

    // The text form (see ARCHITECTURE.md): "[Group]" lines, then
    // "Name = type:value" lines; ends with a line break.
    std::string serialize() const;

    // Replaces the content with the parsed text. Returns false, with the
    // content cleared and `error` saying where, when any line is malformed or
    // the last line is cut off (no final line break): a damaged file is
    // refused as a whole, never half read.
    bool parse(std::string_view text, std::string* error = nullptr);

private:
    std::vector<Group> groups_;
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace store
