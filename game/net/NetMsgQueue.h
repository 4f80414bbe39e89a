#pragma once
// Cuts one connection's byte stream into messages by their length byte and
// keeps them, in arrival order, in a ring of 512 until they are dispatched.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/net/NetMsg.h"

class NetMsgQueue {
public:
    static constexpr int kCapacity = 512;
    static constexpr int kPartialSize = 1024;

    NetMsgQueue() = default;
    NetMsgQueue(NetMsgQueue&& other) noexcept;
    NetMsgQueue& operator=(NetMsgQueue&& other) noexcept;
    virtual ~NetMsgQueue() = default;

    // Adds received bytes. A message whose bytes are no valid message of its
    // kind is queued as none. False on a framing error: a length byte that
    // no kind has, after which the stream cannot be followed; the rest of the
    // bytes and the partial message are dropped.
    bool feed(const uint8_t* bytes, size_t length);
    // Decodes the collected bytes into the ring. A full ring first drops its
    // oldest message.
    void enqueueMessage();
    // The oldest entry (which may itself be none), or none when empty.
    std::unique_ptr<NetMsg> pop();

    // Drops the partial message (the stream was cut).
    void resetPartial();
    // Drops every queued message and the partial one.
    void clear();

    int count = 0;
    int head = 0;  // oldest
    int tail = 0;  // next free
    int partialLength = 0;
    int expectedLength = 0;

private:
    std::unique_ptr<NetMsg> ring[kCapacity];
    uint8_t partial[kPartialSize] = {};
};
