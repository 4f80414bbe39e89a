#include "engine/input/SerialFrameReader.h"

#include <cstring>

void SerialFrameReader::reset() { *this = SerialFrameReader{}; }

bool SerialFrameReader::feed(const uint8_t* bytes, size_t count, uint32_t nowMs) {
    if (count == 0) {
        if (haveBytes_ && nowMs - lastBytesMs_ >= kPauseMs) pendingCount_ = 0;
        return false;
    }
    haveBytes_ = true;
    lastBytesMs_ = nowMs;
    bool completed = false;
    for (size_t i = 0; i < count; ++i) {
        pending_[pendingCount_++] = bytes[i];
        if (pendingCount_ == kFrameSize) {
            std::memcpy(frame_, pending_, kFrameSize);
            pendingCount_ = 0;
            completed = true;
        }
    }
    if (completed) {
        hasFrame_ = true;
        lastFrameMs_ = nowMs;
    }
    return completed;
}
