#pragma once
// Cuts the byte stream of the serial transmitter interface into 36-byte
// frames. The frames carry no start marker, so alignment comes from the
// interface's pause between frames: the bytes of a frame follow each other
// without a break, so a poll that finds nothing waiting at least kPauseMs
// after the last bytes came shows the line idle, and the next byte starts a
// frame. A frame is only taken whole: a partial frame cut off by a pause is
// dropped, and bytes beyond a whole frame start the next one. When several
// whole frames are waiting, the newest is taken.
#include <cstddef>
#include <cstdint>

class SerialFrameReader {
public:
    static constexpr int kFrameSize = 36;
    static constexpr uint32_t kPauseMs = 4;  // about four byte times at 9600 baud

    void reset();
    // The bytes one poll found waiting (count may be 0), at nowMs. True when
    // at least one whole frame was completed by them.
    bool feed(const uint8_t* bytes, size_t count, uint32_t nowMs);
    const uint8_t* frame() const { return frame_; }
    bool hasFrame() const { return hasFrame_; }
    uint32_t lastFrameMs() const { return lastFrameMs_; }
    int pendingCount() const { return pendingCount_; }

private:
    uint8_t frame_[kFrameSize] = {};
    uint8_t pending_[kFrameSize] = {};
    int pendingCount_ = 0;
    bool hasFrame_ = false;
    bool haveBytes_ = false;
    uint32_t lastBytesMs_ = 0;
    uint32_t lastFrameMs_ = 0;
};
