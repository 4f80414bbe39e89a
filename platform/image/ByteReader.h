#pragma once
// Little-endian reads from a byte range that never step past its end: a read
// beyond it fails and leaves the reader failed.
#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t position() const { return position_; }
    size_t remaining() const { return size_ - position_; }
    bool failed() const { return failed_; }

    bool seek(size_t position) {
        if (position > size_) return fail();
        position_ = position;
        return true;
    }
    bool skip(size_t count) {
        if (count > remaining()) return fail();
        position_ += count;
        return true;
    }
    // The next `count` bytes, or null (and failed) when fewer are left.
    const uint8_t* take(size_t count) {
        if (count > remaining()) {
            fail();
            return nullptr;
        }
        const uint8_t* p = data_ + position_;
        position_ += count;
        return p;
    }
    uint8_t u8() {
        const uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
    }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return p ? static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                       static_cast<uint32_t>(p[3]) << 24
                 : 0;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }

private:
    bool fail() {
        failed_ = true;
        return false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};
