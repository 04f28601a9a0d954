// Receiving on a real pty: blocks, their bounds and their delivery.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/comm/testing_bell.h"
#include "tests/comm/testing_pty_comm.h"

namespace quill::comm {
namespace {

using namespace testing;

TEST(CommReceiveTest, ABurstIsOneBlockWithAZeroAfterIt) {
    PtyComm pty;
    const auto bytes = Pattern(10, 1);
    ASSERT_TRUE(pty.line.Send(bytes));
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Received().size() == bytes.size(); }));
    ASSERT_EQ(pty.log.Count(EventKind::Data), 1u);
    for (const auto& e : pty.log.Events()) {
        if (e.kind != EventKind::Data) continue;
        EXPECT_EQ(e.bytes, bytes);
        EXPECT_EQ(e.terminator, 0);
    }
}

TEST(CommReceiveTest, ALongStreamComesInOrderInBlocksOfAtMost2048) {
    PtyComm pty;
    const auto bytes = Pattern(5000);
    ASSERT_TRUE(pty.line.Send(bytes));
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Received().size() >= bytes.size(); }));
    EXPECT_EQ(pty.log.Received(), bytes);
    for (const auto& e : pty.log.Events()) {
        if (e.kind != EventKind::Data) continue;
        EXPECT_GE(e.bytes.size(), 1u);
        EXPECT_LE(e.bytes.size(), kReadBufferSize);
        EXPECT_EQ(e.terminator, 0);
    }
}

TEST(CommReceiveTest, WithoutAHandlerBlocksAreStillTakenAndFreed) {
    PtyComm pty;
    pty.comm.OnReceiveData = nullptr;
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Count(EventKind::SendEmpty) == 1; }));
    // On an idle pty the next notification can only be this block.
    {
        NotifyBell bell(pty.comm);
        ASSERT_TRUE(pty.line.Send(Pattern(10)));
        ASSERT_TRUE(bell.WaitForPending(10s));
    }
    EXPECT_EQ(pty.comm.DispatchPending(), 0u);

    // Reception goes on, and the unhandled block is not delivered late.
    EventLog later(pty.comm);
    const auto next = Pattern(5, 100);
    ASSERT_TRUE(pty.line.Send(next));
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return later.Received().size() >= next.size(); }));
    EXPECT_EQ(later.Received(), next);
}

TEST(CommReceiveTest, ClosingWhileDataStreamsInStillDeliversWhatWasRead) {
    PtyComm pty;
    std::atomic<bool> streaming{true};
    std::thread far([&] {
        size_t sent = 0;
        while (streaming) {
            const auto chunk = Pattern(256, sent);
            const ssize_t n = ::write(pty.line.Master(), chunk.data(), chunk.size());
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN) break;  // the slave has been closed
            pollfd p{pty.line.Master(), POLLOUT, 0};
            ::poll(&p, 1, 50);
        }
    });
    // The sender's one SendEmpty too: queued late, it would be all that is
    // left for the drain below.
    ASSERT_TRUE(PumpUntil(pty.comm, [&] {
        return pty.log.Count(EventKind::Data) >= 2 && pty.log.Count(EventKind::SendEmpty) >= 1;
    }));
    // Leave the blocks still coming queued, and close under them.
    ASSERT_TRUE(NotifyBell(pty.comm).WaitForPending(10s));
    pty.comm.ClosePort();
    const size_t before = pty.log.Count(EventKind::Data);
    DrainAll(pty.comm);
    streaming = false;
    far.join();

    EXPECT_GT(pty.log.Count(EventKind::Data), before);
    const auto received = pty.log.Received();
    EXPECT_EQ(received, Pattern(received.size()));
}

TEST(CommReceiveTest, RemovalEndsBothThreadsWithHangupRequests) {
    PtyComm pty;
    pty.line.CloseMaster();
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Count(EventKind::Hangup) == 2; }));
    const uint8_t byte = 1;
    EXPECT_FALSE(pty.comm.WritePortData(&byte, 1));
    EXPECT_TRUE(pty.comm.IsOpen());  // the owner decides; the component stays open
    pty.comm.ClosePort();
    EXPECT_FALSE(pty.comm.IsOpen());
}

}  // namespace
}  // namespace quill::comm
