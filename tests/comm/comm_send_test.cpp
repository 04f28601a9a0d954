// Sending on a real pty: order, the send-empty rule, size, flow control.
#include <gtest/gtest.h>

#include <vector>

#include "comm/write_queue.h"
#include "tests/comm/testing_pty_comm.h"

namespace quill::comm {
namespace {

using namespace testing;

constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;

TEST(CommSendTest, OneSendEmptyAfterOpenThenRequestsGoOutInOrder) {
    PtyComm pty;
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Count(EventKind::SendEmpty) == 1; }));
    const std::vector<uint8_t> bytes = {'a', 'b', 'c'};
    for (uint8_t b : bytes) ASSERT_TRUE(pty.comm.WritePortData(&b, 1));
    EXPECT_EQ(pty.line.Receive(bytes.size()), bytes);
    ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Count(EventKind::SendEmpty) >= 2; }));
    EXPECT_FALSE(pty.comm.WritePortData(bytes.data(), 0));
}

TEST(CommSendTest, TheLargestRequestIsWrittenCompletely) {
    PtyComm pty;
    const auto bytes = Pattern(65535);
    ASSERT_TRUE(pty.comm.WritePortData(bytes.data(), 65535));
    EXPECT_EQ(pty.line.Receive(bytes.size()), bytes);
}

class XoffTest : public ::testing::Test {
protected:
    // Stops the line and makes sure the slave has seen it: input after the
    // XOFF arrives only once the XOFF has been taken.
    void SetUp() override {
        ASSERT_TRUE(PumpUntil(pty.comm, [&] { return pty.log.Count(EventKind::SendEmpty) == 1; }));
        ASSERT_TRUE(pty.line.Send({kXoff, 'M'}));
        ASSERT_TRUE(PumpUntil(pty.comm, [&] { return !pty.log.Received().empty(); }));
        ASSERT_EQ(pty.log.Received(), std::vector<uint8_t>{'M'});
    }

    PtyComm pty{[](TComm& c) { c.SetOutx_XonXoffFlow(true); }};
};

TEST_F(XoffTest, AHeldWriteWaitsForXonAndLosesNothing) {
    const std::vector<uint8_t> bytes = {'h', 'e', 'l', 'd'};
    ASSERT_TRUE(pty.comm.WritePortData(bytes.data(), 4));
    EXPECT_TRUE(pty.line.QuietFor(300ms));
    ASSERT_TRUE(pty.line.Send({kXon}));
    EXPECT_EQ(pty.line.Receive(bytes.size()), bytes);
}

TEST_F(XoffTest, ClosingWithAHeldWriteReturnsAndSendsNothingMore) {
    const auto bytes = Pattern(100);
    ASSERT_TRUE(pty.comm.WritePortData(bytes.data(), 100));
    ASSERT_TRUE(pty.comm.WritePortData(bytes.data(), 100));
    pty.comm.ClosePort();
    DrainAll(pty.comm);
    EXPECT_TRUE(pty.line.Receive(1, 200ms).empty());
    // No send-empty comes for requests that were never written.
    EXPECT_EQ(pty.log.Count(EventKind::SendEmpty), 1u);
}

// Requests on a held line: the queue takes a bounded amount and refuses the
// rest, and what it took goes out whole and in order once the line moves
// again. (The queue's own tests take it to its bound a byte at a time.)
TEST_F(XoffTest, AFullQueueRefusesAndWhatItTookGoesOutInOrder) {
    constexpr size_t kRequest = 4096;
    const size_t bound = WriteQueueBound{}.bytes;
    const auto bytes = Pattern(bound + 16 * kRequest);
    size_t taken = 0;
    while (taken + kRequest <= bytes.size() && pty.comm.WritePortData(&bytes[taken], kRequest))
        taken += kRequest;
    // Beyond the queue's bytes: the request the sending thread holds, and
    // what it wrote before the line stopped.
    EXPECT_GE(taken, bound);
    EXPECT_LT(taken, bytes.size());
    ASSERT_TRUE(pty.line.Send({kXon}));
    EXPECT_EQ(pty.line.Receive(taken, 60s),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + taken));
}

}  // namespace
}  // namespace quill::comm
