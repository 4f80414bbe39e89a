#include "platform/store/RegistryKey.h"

#include <cstring>

bool RegistryKey::open(std::string_view group) {
    if (group.empty()) return false;
    group_ = store_.group(group).name;
    open_ = true;
    return true;
}

bool RegistryKey::close() {
    bool wasOpen = open_;
    open_ = false;
    group_.clear();
    return wasOpen;
}

bool RegistryKey::write(std::string_view name, store::Value value) {
    if (!open_ || name.empty()) return false;
    store_.set(group_, name, std::move(value));
    return true;
}

bool RegistryKey::writeString(std::string_view name, std::string_view text) {
    return write(name, store::Value::text(text));
}
bool RegistryKey::writeDword(std::string_view name, int32_t value) { return write(name, store::Value::dword(value)); }
bool RegistryKey::writeFloat(std::string_view name, float value) { return write(name, store::Value::floating(value)); }
bool RegistryKey::writeByte(std::string_view name, uint8_t value) { return write(name, store::Value::byte(value)); }
bool RegistryKey::writeBlob(std::string_view name, const void* data, size_t size) {
    return write(name, store::Value::blob(data, size));
}

const store::Value* RegistryKey::find(std::string_view name, store::ValueType type, size_t size) const {
    if (!open_) return nullptr;
    const store::Value* value = store_.find(group_, name);
    if (!value || value->type != type || value->bytes.size() != size) return nullptr;
    return value;
}

bool RegistryKey::readDword(std::string_view name, int32_t& out) const {
    const store::Value* value = find(name, store::ValueType::Dword, 4);
    if (!value) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(value->bytes[i])) << (8 * i);
    out = static_cast<int32_t>(bits);
    return true;
}

bool RegistryKey::readFloat(std::string_view name, float& out) const {
    const store::Value* value = find(name, store::ValueType::Float, 4);
    if (!value) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(value->bytes[i])) << (8 * i);
    std::memcpy(&out, &bits, 4);
    return true;
}

bool RegistryKey::readByte(std::string_view name, uint8_t& out) const {
    const store::Value* value = find(name, store::ValueType::Byte, 1);
    if (!value) return false;
    out = static_cast<uint8_t>(value->bytes[0]);
    return true;
}

bool RegistryKey::readString(std::string_view name, std::string& out, size_t maxBytes) const {
    if (!open_) return false;
    const store::Value* value = store_.find(group_, name);
    if (!value || value->type != store::ValueType::Text) return false;
    if (value->bytes.size() + 1 > maxBytes || value->bytes.find('\0') != std::string::npos) return false;
    out = value->bytes;
    return true;
}

bool RegistryKey::readBlob(std::string_view name, void* out, size_t size) const {
    const store::Value* value = find(name, store::ValueType::Blob, size);
    if (!value) return false;
    if (size) std::memcpy(out, value->bytes.data(), size);
    return true;
}
