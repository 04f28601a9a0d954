#include "comm/notify_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/comm/testing_events.h"

namespace quill::comm {
namespace {

using testing::Eventually;

Notification Entry(uint32_t lParam, size_t blockSize = 0) {
    Notification n{NOTIFY_LINE_ERROR, 0, lParam, {}};
    if (blockSize != 0) n.block = DataBlock(blockSize);
    return n;
}

std::vector<uint32_t> TakeAll(NotifyQueue& queue) {
    std::vector<uint32_t> got;
    while (auto n = queue.Take()) got.push_back(n->lParam);
    return got;
}

TEST(NotifyQueueTest, EntriesOfTwoPostersComeOutInPostingOrderOfEach) {
    NotifyQueue queue;
    auto post = [&queue](uint32_t base) {
        for (uint32_t i = 0; i < 500; ++i) ASSERT_EQ(queue.Post(Entry(base + i)), PostResult::Posted);
    };
    std::thread a(post, 0);
    std::thread b(post, 10000);
    a.join();
    b.join();
    uint32_t nextA = 0, nextB = 10000;
    for (uint32_t v : TakeAll(queue)) {
        uint32_t& next = v < 10000 ? nextA : nextB;
        ASSERT_EQ(v, next);
        ++next;
    }
    EXPECT_EQ(nextA, 500u);
    EXPECT_EQ(nextB, 10500u);
}

TEST(NotifyQueueTest, AFullQueueHoldsThePosterUntilThereIsRoom) {
    NotifyQueue queue(2);
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (uint32_t i = 1; i <= 3; ++i) queue.Post(Entry(i));
        done = true;
    });
    ASSERT_TRUE(Eventually([&] { return queue.Size() == 2; }));
    EXPECT_FALSE(done);  // the third entry has nowhere to go
    ASSERT_EQ(queue.Take()->lParam, 1u);
    ASSERT_TRUE(Eventually([&] { return done.load(); }));
    poster.join();
    EXPECT_EQ(TakeAll(queue), (std::vector<uint32_t>{2, 3}));
}

TEST(NotifyQueueTest, AWaitingPostGivesUpOnTheStopEvent) {
    NotifyQueue queue(1);
    auto stop = StopEvent::Create();
    ASSERT_TRUE(stop);
    ASSERT_EQ(queue.Post(Entry(1)), PostResult::Posted);
    PostResult result = PostResult::Posted;
    std::thread poster([&] { result = queue.Post(Entry(2, 64), stop.get()); });
    stop->Set();
    poster.join();
    EXPECT_EQ(result, PostResult::Stopped);
    EXPECT_EQ(TakeAll(queue), std::vector<uint32_t>{1});
}

TEST(NotifyQueueTest, ClosingDropsEntriesAndFailsPostsIncludingWaitingOnes) {
    NotifyQueue queue(1);
    ASSERT_EQ(queue.Post(Entry(1, 100)), PostResult::Posted);
    PostResult waiting = PostResult::Posted;
    std::thread poster([&] { waiting = queue.Post(Entry(2, 100)); });
    queue.Close();
    poster.join();
    EXPECT_EQ(waiting, PostResult::Gone);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(queue.Post(Entry(3, 100)), PostResult::Gone);
}

TEST(NotifyQueueTest, TheWakerRingsWhenTheQueueTurnsNonEmpty) {
    NotifyQueue queue;
    int rings = 0;
    queue.SetWaker([&rings] { ++rings; });
    queue.Post(Entry(1));
    queue.Post(Entry(2));
    EXPECT_EQ(rings, 1);
    TakeAll(queue);
    queue.Post(Entry(3));
    EXPECT_EQ(rings, 2);
    queue.WakeIfPending();
    EXPECT_EQ(rings, 3);
}

TEST(NotifyQueueTest, WaitForPendingSeesAPostFromAnotherThread) {
    NotifyQueue queue;
    std::thread poster([&] { queue.Post(Entry(7)); });
    EXPECT_TRUE(queue.WaitForPending(std::chrono::seconds(10)));
    poster.join();
    EXPECT_EQ(TakeAll(queue), std::vector<uint32_t>{7});
}

}  // namespace
}  // namespace quill::comm
