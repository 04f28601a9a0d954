// The sending thread's queue: one wake-up per burst of requests, and a bound
// on the bytes it holds.
#include "comm/write_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace quill::comm {
namespace {

// How many times the queue signalled its sender since the last clear.
uint64_t Signals(const WriteQueue& queue) {
    uint64_t count = 0;
    if (::read(queue.WakeFd(), &count, sizeof count) != sizeof count) return 0;
    return count;
}

DataBlock Bytes(size_t n) { return DataBlock(n); }

TEST(WriteQueueTest, ABurstOfRequestsWakesTheSenderOnce) {
    WriteQueue queue;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(queue.Push(Bytes(1)));
    EXPECT_EQ(Signals(queue), 1u);

    // Taking part of the queue leaves the rest covered by that wake-up; the
    // next one comes when the queue turns non-empty again.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(queue.Take());
    ASSERT_TRUE(queue.Push(Bytes(1)));
    EXPECT_EQ(Signals(queue), 0u);
    while (queue.Take()) {
    }
    ASSERT_TRUE(queue.Push(Bytes(1)));
    ASSERT_TRUE(queue.Push(Bytes(1)));
    EXPECT_EQ(Signals(queue), 1u);
}

TEST(WriteQueueTest, RefusesWholeTheRequestThatDoesNotFit) {
    struct Case {
        const char* name;
        WriteQueueBound bound;
        std::vector<size_t> sizes;
        std::vector<bool> taken;
    };
    const std::vector<Case> cases = {
        {"one-byte requests up to the bytes",
         {4, 10},
         {1, 1, 1, 1, 1},
         {true, true, true, true, false}},
        {"a request larger than the room left", {4, 10}, {3, 2, 1}, {true, false, true}},
        {"a request of exactly the bytes", {4, 10}, {4, 1}, {true, false}},
        {"a request over the bytes", {4, 10}, {5, 4}, {false, true}},
        {"requests up to their number", {10, 2}, {1, 1, 1}, {true, true, false}},
        {"the largest requests into the default queue",
         {},
         {65535, 65535, 65535, 65535},
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteQueue queue(c.bound);
        std::vector<bool> taken;
        for (size_t size : c.sizes) taken.push_back(queue.Push(Bytes(size)));
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(WriteQueueTest, RoomComesBackAsTheSenderTakes) {
    WriteQueue queue({2, 10});
    ASSERT_TRUE(queue.Push(Bytes(2)));
    EXPECT_FALSE(queue.Push(Bytes(1)));
    ASSERT_TRUE(queue.Take());
    EXPECT_TRUE(queue.Push(Bytes(2)));
    queue.Close();  // frees what is queued; nothing fits any more
    EXPECT_FALSE(queue.Push(Bytes(1)));
}

}  // namespace
}  // namespace quill::comm
