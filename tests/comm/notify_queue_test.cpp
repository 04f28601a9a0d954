#include "comm/notify_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "tests/comm/testing_bell.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_faults.h"

namespace quill::comm {
namespace {

using namespace std::chrono_literals;
using testing::Bell;
using testing::Eventually;
using testing::Fault;
using testing::ScopedFault;
using testing::Where;

Notification Entry(uint32_t bits, size_t blockSize = 0) {
    Notification n{NOTIFY_LINE_ERROR, 0, bits, {}};
    if (blockSize != 0) n.block = DataBlock(blockSize);
    return n;
}

// Fails nothing; counts the calls, so that a test can wait until a poster
// has reached its wait for room.
Fault CountPolls() { return {sys::Call::Poll, Where::Any, 0, 1, 0}; }

// The waker rings only when the queue turns non-empty: look first.
bool WaitForEntry(NotifyQueue& queue, Bell& bell) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (queue.Size() == 0) {
        if (!bell.Wait(deadline)) return queue.Size() != 0;
    }
    return true;
}

std::vector<uint32_t> TakeAll(NotifyQueue& queue) {
    std::vector<uint32_t> got;
    while (auto n = queue.Take()) got.push_back(n->eventBits);
    return got;
}

TEST(NotifyQueueTest, EntriesOfTwoPostersComeOutInPostingOrderOfEach) {
    NotifyQueue queue;
    auto post = [&queue](uint32_t base) {
        for (uint32_t i = 0; i < 500; ++i)
            ASSERT_EQ(queue.Post(Entry(base + i)), PostResult::Posted);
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
    ScopedFault waits(CountPolls(), "");
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (uint32_t i = 1; i <= 3; ++i) queue.Post(Entry(i));
        done = true;
    });
    ASSERT_TRUE(Eventually([&] { return queue.Size() == 2; }));
    // Make room only once the poster has reached its wait for it.
    EXPECT_TRUE(Eventually([&] { return waits.Seen(sys::Call::Poll) >= 1; }));
    EXPECT_FALSE(done);  // the third entry has nowhere to go
    ASSERT_EQ(queue.Take()->eventBits, 1u);
    ASSERT_TRUE(Eventually([&] { return done.load(); }));
    poster.join();
    EXPECT_EQ(TakeAll(queue), (std::vector<uint32_t>{2, 3}));
}

TEST(NotifyQueueTest, AWaitingPostGivesUpOnTheStopEvent) {
    NotifyQueue queue(1);
    auto stop = StopEvent::Create();
    ASSERT_TRUE(stop);
    ASSERT_EQ(queue.Post(Entry(1)), PostResult::Posted);
    ScopedFault waits(CountPolls(), "");
    PostResult result = PostResult::Posted;
    std::thread poster([&] { result = queue.Post(Entry(2, 64), stop.get()); });
    // Set it only once the poster has reached its wait, so that it is woken.
    EXPECT_TRUE(Eventually([&] { return waits.Seen(sys::Call::Poll) >= 1; }));
    stop->Set();
    poster.join();
    EXPECT_EQ(result, PostResult::Stopped);
    EXPECT_EQ(TakeAll(queue), std::vector<uint32_t>{1});
}

TEST(NotifyQueueTest, ClosingDropsEntriesAndFailsPostsIncludingWaitingOnes) {
    NotifyQueue queue(1);
    ASSERT_EQ(queue.Post(Entry(1, 100)), PostResult::Posted);
    ScopedFault waits(CountPolls(), "");
    PostResult waiting = PostResult::Posted;
    std::thread poster([&] { waiting = queue.Post(Entry(2, 100)); });
    // Close only once the poster has reached its wait, so that it is woken.
    EXPECT_TRUE(Eventually([&] { return waits.Seen(sys::Call::Poll) >= 1; }));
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

TEST(NotifyQueueTest, ThePostersWakerFindsTheEntryQueued) {
    NotifyQueue queue;
    Bell bell;
    queue.SetWaker(bell.Waker());
    std::thread poster([&] { queue.Post(Entry(7)); });
    EXPECT_TRUE(WaitForEntry(queue, bell));
    poster.join();
    queue.SetWaker(nullptr);
    EXPECT_EQ(TakeAll(queue), std::vector<uint32_t>{7});
}

// A waker call still running when the waker is cleared: the clearing returns
// only after it, so what the waker uses may go right after.
TEST(NotifyQueueTest, ClearingTheWakerWaitsForACallStillRunning) {
    NotifyQueue queue;
    std::atomic<bool> running{false};
    std::atomic<bool> probed{false};
    std::atomic<bool> cleared{false};
    bool clearedWhileRunning = true;
    queue.SetWaker([&] {
        if (running.exchange(true)) {  // the probe below, come back here
            probed = true;
            return;
        }
        // Go on once the clearing has taken this waker out: a probe no
        // longer reaches it.
        EXPECT_TRUE(Eventually([&] {
            probed = false;
            queue.WakeIfPending();
            return !probed.load();
        }));
        // The clearing must not return while this call runs; watch a while.
        clearedWhileRunning = Eventually([&] { return cleared.load(); }, 300ms);
    });
    std::thread poster([&] { queue.Post(Entry(1)); });
    EXPECT_TRUE(Eventually([&] { return running.load(); }));
    queue.SetWaker(nullptr);
    cleared = true;
    poster.join();
    EXPECT_FALSE(clearedWhileRunning);
}

// The notification window's wait for room, on a queue of two that the test
// has filled: a poster waits with two more entries while the window takes.
TEST(NotifyQueueTest, AFailedCallOfTheRoomWaitLeavesNoPosterAsleep) {
    struct Case {
        const char* name;
        Fault fault;
        std::vector<PostResult> results;
        std::vector<uint32_t> taken;
    };
    const std::vector<Case> cases = {
        {"signal fails",
         {sys::Call::Write, Where::Eventfd, 0, 1, EIO},
         {PostResult::Posted, PostResult::Posted},
         {1, 2, 3, 4}},
        {"drain fails",
         {sys::Call::Read, Where::Eventfd, 0, 1, EIO},
         {PostResult::Posted, PostResult::Posted},
         {1, 2, 3, 4}},
        // A poster that can't wait gives up on that entry only.
        {"wait fails",
         {sys::Call::Poll, Where::Any, 0, 1, ENOMEM},
         {PostResult::Gone, PostResult::Posted},
         {1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyQueue queue(2);
        auto stop = StopEvent::Create();
        ASSERT_TRUE(stop);
        ASSERT_EQ(queue.Post(Entry(1)), PostResult::Posted);
        ASSERT_EQ(queue.Post(Entry(2)), PostResult::Posted);
        Bell bell;
        queue.SetWaker(bell.Waker());
        ScopedFault fault(c.fault, "");
        std::vector<PostResult> results;
        std::thread poster([&] {
            for (uint32_t v : {3u, 4u}) results.push_back(queue.Post(Entry(v), stop.get()));
        });
        // Take only once the poster waits for room.
        EXPECT_TRUE(Eventually([&] { return fault.Seen(sys::Call::Poll) >= 1; }));
        std::vector<uint32_t> taken;
        while (taken.size() < c.taken.size() && WaitForEntry(queue, bell)) {
            taken.push_back(queue.Take()->eventBits);
        }
        stop->Set();  // a stranded poster would otherwise never return
        poster.join();
        queue.SetWaker(nullptr);
        EXPECT_TRUE(fault.Fired());
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(taken, c.taken);
    }
}

}  // namespace
}  // namespace quill::comm
