// Stream reassembly: messages cut across reads, several in one read, the ring
// limit and framing errors.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/net/NetMsgQueue.h"
#include "tests/support/NetWire.h"

namespace {

std::vector<uint8_t> posBytes(int stamp) {
    PosDataMsg pos(1, stamp, 4);
    pos.position = {12.5f, 100.25f, -7.0f};
    return wire(pos);
}

}  // namespace

TEST(NetMsgQueue, ReassemblesAcrossReadsAndSplitsWithinOne) {
    NetMsgQueue queue;
    std::vector<uint8_t> pos = posBytes(77);
    ASSERT_EQ(pos.size(), 30u);
    ASSERT_TRUE(queue.feed(pos.data(), 7));
    EXPECT_EQ(queue.count, 0);
    EXPECT_EQ(queue.partialLength, 7);
    ASSERT_TRUE(queue.feed(pos.data() + 7, 23));
    ASSERT_EQ(queue.count, 1);

    // Two messages and the start of a third in one read, the rest in the next.
    std::vector<uint8_t> stream = wire(CheckpointMsg(3, 1, 2));
    std::vector<uint8_t> chat = wire(ChatMsg(2, "over the hill"));
    stream.insert(stream.end(), chat.begin(), chat.end());
    std::vector<uint8_t> second = posBytes(78);
    stream.insert(stream.end(), second.begin(), second.begin() + 1);
    ASSERT_TRUE(queue.feed(stream.data(), stream.size()));
    ASSERT_TRUE(queue.feed(second.data() + 1, second.size() - 1));
    ASSERT_EQ(queue.count, 4);

    std::unique_ptr<NetMsg> m = queue.pop();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->kind, NETMSG_POS_DATA);
    auto* first = static_cast<PosDataMsg*>(m.get());
    EXPECT_EQ(first->stamp, 77);
    EXPECT_EQ(first->plane, 4);
    EXPECT_FLOAT_EQ(first->position.y, 100.25f);
    EXPECT_EQ(queue.pop()->kind, NETMSG_CHECKPOINT);
    m = queue.pop();
    ASSERT_EQ(m->kind, NETMSG_CHAT);
    EXPECT_STREQ(static_cast<ChatMsg*>(m.get())->text, "over the hill");
    m = queue.pop();
    ASSERT_EQ(m->kind, NETMSG_POS_DATA);
    EXPECT_EQ(static_cast<PosDataMsg*>(m.get())->stamp, 78);
    EXPECT_EQ(queue.count, 0);
    EXPECT_EQ(queue.pop(), nullptr);
}

TEST(NetMsgQueue, BadMessageOfAKnownLengthIsQueuedAsNone) {
    NetMsgQueue queue;
    // Length 5 belongs to TimeStamp and Synch; kind 20 and kind 2 do not fit.
    const uint8_t bytes[] = {5, 20, 0, 0, 0, 5, NETMSG_INPUT_DATA, 0, 0, 0, 2, NETMSG_DISCONNECT};
    ASSERT_TRUE(queue.feed(bytes, sizeof bytes));
    ASSERT_EQ(queue.count, 3);
    EXPECT_EQ(queue.pop(), nullptr);
    EXPECT_EQ(queue.pop(), nullptr);
    EXPECT_EQ(queue.count, 1);
    EXPECT_EQ(queue.pop()->kind, NETMSG_DISCONNECT);
}

TEST(NetMsgQueue, LengthNoMessageHasIsAFramingError) {
    for (uint8_t length : {0, 1, 8, 10, 12, 132, 255}) {
        NetMsgQueue queue;
        const uint8_t good[] = {2, NETMSG_DISCONNECT, 3};  // then a partial StartGame
        ASSERT_TRUE(queue.feed(good, sizeof good));
        const uint8_t rest[] = {0, 0};
        ASSERT_TRUE(queue.feed(rest, sizeof rest));
        const uint8_t bad[] = {length, 1, 2, 3};
        EXPECT_FALSE(queue.feed(bad, sizeof bad)) << int(length);
        EXPECT_EQ(queue.partialLength, 0);
        EXPECT_EQ(queue.expectedLength, 0);
        EXPECT_EQ(queue.count, 2);
    }
}

TEST(NetMsgQueue, FullRingDropsTheOldest) {
    NetMsgQueue queue;
    for (int i = 0; i < 513; ++i) {
        std::vector<uint8_t> bytes = wire(SynchMsg(1, i));
        ASSERT_TRUE(queue.feed(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(queue.count, 512);
    for (int i = 1; i < 513; ++i) {
        std::unique_ptr<NetMsg> m = queue.pop();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(static_cast<SynchMsg*>(m.get())->stamp, i);
    }
    EXPECT_EQ(queue.count, 0);
    EXPECT_EQ(queue.pop(), nullptr);

    // Moving a queue hands over its messages and leaves the source empty.
    std::vector<uint8_t> bytes = wire(SynchMsg(1, 900));
    queue.feed(bytes.data(), 3);
    NetMsgQueue moved = std::move(queue);
    EXPECT_EQ(queue.count, 0);
    EXPECT_EQ(queue.partialLength, 0);
    moved.feed(bytes.data() + 3, 2);
    ASSERT_EQ(moved.count, 1);
    EXPECT_EQ(static_cast<SynchMsg*>(moved.pop().get())->stamp, 900);
}
