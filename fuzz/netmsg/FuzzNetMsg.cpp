// Network bytes from a peer: the stream reassembly and the message decoder
// must take anything without reading or writing outside their buffers, and a
// decoded message must encode to bytes that decode to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/net/NetMsg.h"
#include "game/net/NetMsgQueue.h"

namespace {

void checkStable(const NetMsg& msg) {
    uint8_t first[256], second[256];
    msg.write(first);
    if (first[0] != msg.length() || msg.length() > kMaxNetMsgLength) std::abort();
    std::unique_ptr<NetMsg> again = NetMsg::create(first, static_cast<size_t>(msg.length()));
    if (!again || again->kind != msg.kind) std::abort();
    again->write(second);
    if (std::memcmp(first, second, static_cast<size_t>(msg.length())) != 0) std::abort();
    if (again->describe().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::unique_ptr<NetMsg> direct = NetMsg::create(data, size)) checkStable(*direct);

    // The first byte picks the sizes of the reads the stream arrives in.
    if (size == 0) return 0;
    size_t step = data[0] % 37 + 1;
    NetMsgQueue queue;
    for (size_t at = 1; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        if (!queue.feed(data + at, n)) break;
        if (queue.count < 0 || queue.count > NetMsgQueue::kCapacity) std::abort();
        if (queue.partialLength >= queue.expectedLength && queue.expectedLength != 0) std::abort();
    }
    while (queue.count > 0) {
        std::unique_ptr<NetMsg> msg = queue.pop();
        if (msg) checkStable(*msg);
    }
    return 0;
}
