#pragma once
// One group of a SettingsStore at a time, with the typed reads and writes the
// settings record is kept with. Reads check the stored type and its exact
// size: a value of another type or size is ignored and the destination keeps
// its contents, as does a missing value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/SettingsStore.h"

class RegistryKey {
public:
    explicit RegistryKey(store::SettingsStore& store) : store_(store) {}

    // Opens the group, creating it when missing.
    bool open(std::string_view group);
    bool close();
    bool isOpen() const { return open_; }

    bool writeString(std::string_view name, std::string_view text);
    bool writeDword(std::string_view name, int32_t value);
    bool writeFloat(std::string_view name, float value);
    bool writeByte(std::string_view name, uint8_t value);
    bool writeBlob(std::string_view name, const void* data, size_t size);

    bool readDword(std::string_view name, int32_t& out) const;
    bool readFloat(std::string_view name, float& out) const;
    bool readByte(std::string_view name, uint8_t& out) const;
    // Texts of up to maxBytes including the terminator, without NUL bytes.
    bool readString(std::string_view name, std::string& out, size_t maxBytes) const;
    // Exactly `size` bytes.
    bool readBlob(std::string_view name, void* out, size_t size) const;

private:
    const store::Value* find(std::string_view name, store::ValueType type, size_t size) const;
    bool write(std::string_view name, store::Value value);

    store::SettingsStore& store_;
    std::string group_;
    bool open_ = false;
};
