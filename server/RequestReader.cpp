#include "server/RequestReader.h"

namespace gameserver {

HeadState RequestReader::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (state_ != HeadState::NeedMore) break;
        if (inRequestLine_) {
            if (++lineBytes_ > kMaxRequestLine) {
                state_ = HeadState::LineTooLong;
                break;
            }
            if (c != '\n') {
                line_ += c;
                continue;
            }
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            inRequestLine_ = false;
            // A request without a version (or an empty line) has no header.
            if (line_.find(" HTTP/") == std::string::npos) state_ = HeadState::Complete;
            continue;
        }
        if (++headerBytes_ > kMaxHeaderBytes) {
            state_ = HeadState::HeadersTooLong;
            break;
        }
        if (c == '\n') {
            if (headerLineEmpty_) state_ = HeadState::Complete;
            headerLineEmpty_ = true;
        } else if (c != '\r') {
            headerLineEmpty_ = false;
        }
    }
    return state_;
}

}  // namespace gameserver
