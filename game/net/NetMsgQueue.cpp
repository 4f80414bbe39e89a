#include "game/net/NetMsgQueue.h"

#include <cstring>
#include <utility>

NetMsgQueue::NetMsgQueue(NetMsgQueue&& other) noexcept { *this = std::move(other); }

NetMsgQueue& NetMsgQueue::operator=(NetMsgQueue&& other) noexcept {
    if (this == &other) return *this;
    clear();
    for (int i = 0; i < kCapacity; ++i) ring[i] = std::move(other.ring[i]);
    std::memcpy(partial, other.partial, sizeof partial);
    count = other.count;
    head = other.head;
    tail = other.tail;
    partialLength = other.partialLength;
    expectedLength = other.expectedLength;
    other.count = other.head = other.tail = 0;
    other.resetPartial();
    return *this;
}

bool NetMsgQueue::feed(const uint8_t* bytes, size_t length) {
    while (length > 0) {
        if (expectedLength == 0) {
            if (!isNetMsgWireLength(bytes[0])) {
                resetPartial();
                return false;
            }
            expectedLength = bytes[0];
        }
        size_t missing = static_cast<size_t>(expectedLength - partialLength);
        size_t take = length < missing ? length : missing;
        std::memcpy(partial + partialLength, bytes, take);
        partialLength += static_cast<int>(take);
        bytes += take;
        length -= take;
        if (partialLength == expectedLength) {
            enqueueMessage();
            resetPartial();
        }
    }
    return true;
}

void NetMsgQueue::enqueueMessage() {
    if (count == kCapacity) {
        ring[head].reset();
        head = (head + 1) % kCapacity;
        --count;
    }
    ring[tail] = NetMsg::create(partial, static_cast<size_t>(partialLength));
    tail = (tail + 1) % kCapacity;
    ++count;
}

std::unique_ptr<NetMsg> NetMsgQueue::pop() {
    if (count == 0) return nullptr;
    std::unique_ptr<NetMsg> msg = std::move(ring[head]);
    head = (head + 1) % kCapacity;
    --count;
    return msg;
}

void NetMsgQueue::resetPartial() {
    partialLength = 0;
    expectedLength = 0;
}

void NetMsgQueue::clear() {
    for (auto& entry : ring) entry.reset();
    count = head = tail = 0;
    resetPartial();
}
