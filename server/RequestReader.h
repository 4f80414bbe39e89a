#pragma once
// Reads the head of one HTTP request as it arrives, within fixed bounds. The
// head is the request line and the header lines up to the first empty line;
// lines end with a line feed, and a carriage return before it is dropped (the
// game's own requests mix "\r\n" and "\n"). Header fields are counted, never
// kept: the server answers from the request line alone.
#include <cstddef>
#include <string>
#include <string_view>

namespace gameserver {

inline constexpr size_t kMaxRequestLine = 8192;    // bytes, line end included
inline constexpr size_t kMaxHeaderBytes = 16384;  // every header line together

enum class HeadState { NeedMore, Complete, LineTooLong, HeadersTooLong };

class RequestReader {
public:
    // Takes the next bytes. Once the state is no longer NeedMore, further
    // bytes are ignored.
    HeadState feed(std::string_view bytes);

    HeadState state() const { return state_; }
    // The request line without its line end (complete only when the head is).
    const std::string& requestLine() const { return line_; }

private:
    HeadState state_ = HeadState::NeedMore;
    std::string line_;
    bool inRequestLine_ = true;
    size_t lineBytes_ = 0;     // bytes of the request line so far
    size_t headerBytes_ = 0;
    bool headerLineEmpty_ = true;  // nothing but carriage returns since the last line feed
};

}  // namespace gameserver
