// The sending thread on the fake device, held in the middle of a write:
// what it notifies once its queue drains, and what it does with a request
// it takes just as the stop event is set.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/comm/testing_fake_line.h"
#include "tests/comm/testing_faults.h"

namespace quill::comm {
namespace {

using namespace testing;

// What the far end has been sent so far, without waiting.
std::vector<uint8_t> SentSoFar(FakeLine& f) {
    std::vector<uint8_t> got;
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(f.device->PeerFd(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0) return got;
        got.insert(got.end(), chunk, chunk + n);
    }
}

// The device's own end, as the fault seam names a port.
std::string PortPath(const FakeDevice& device) {
    char target[256];
    const std::string link = "/proc/self/fd/" + std::to_string(device.PollFd());
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

TEST(SendHoldTest, OneSendEmptyEachTimeTheQueueDrains) {
    struct Case {
        const char* name;
        size_t queuedBehind;  // requests queued while the first is being written
        // Idle waits the thread enters after the drain: one more when it
        // took the queued requests without waiting, to clear their wake-up.
        int idleWaits;
    };
    const std::vector<Case> cases = {
        {"one request", 0, 1},
        {"requests queued behind a write", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        f.OpenAndWaitForReader();
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::SendEmpty) == 1; }));

        f.device->HoldNextWrite();
        std::vector<uint8_t> sent = {'a'};
        ASSERT_TRUE(f.comm.WritePortData(sent.data(), 1));
        ASSERT_TRUE(f.device->WaitWriteHeld());
        for (size_t i = 0; i < c.queuedBehind; ++i) {
            const uint8_t byte = static_cast<uint8_t>('b' + i);
            ASSERT_TRUE(f.comm.WritePortData(&byte, 1));
            sent.push_back(byte);
        }
        ScopedFault idle({sys::Call::Poll, Where::IdleWait, 0, 1, 0}, PortPath(*f.device));
        f.device->ReleaseWrite();
        EXPECT_EQ(f.PeerReceive(sent.size()), sent);
        // Back asleep: everything it had to say is queued by now.
        EXPECT_TRUE(Eventually([&] { return idle.Matched() >= c.idleWaits; }));
        DrainAll(f.comm);
        EXPECT_EQ(f.log.Count(EventKind::SendEmpty), 2u);
        f.comm.ClosePort();
    }
}

TEST(SendHoldTest, ARequestTakenAsTheStopComesIsNotWritten) {
    FakeLine f;
    f.OpenAndWaitForReader();
    ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::SendEmpty) == 1; }));
    f.device->HoldNextWrite();
    const uint8_t first[] = {'a', 'b'};
    const uint8_t second[] = {'c', 'd'};
    ASSERT_TRUE(f.comm.WritePortData(first, 2));
    ASSERT_TRUE(f.device->WaitWriteHeld());
    ASSERT_TRUE(f.comm.WritePortData(second, 2));

    // The close sets the stop event and waits; the receiving thread's end
    // shows the stop is set. Only then does the held write complete, and
    // the thread takes the second request with the stop already set.
    std::thread closer([&] { f.comm.ClosePort(); });
    const bool stopped = Eventually([&] {
        const auto calls = f.device->PurgeCalls();
        return std::count(calls.begin(), calls.end(), std::pair{true, false}) != 0;
    });
    f.device->ReleaseWrite();
    closer.join();
    ASSERT_TRUE(stopped);

    EXPECT_EQ(SentSoFar(f), (std::vector<uint8_t>{'a', 'b'}));
    DrainAll(f.comm);
    EXPECT_EQ(f.log.Count(EventKind::SendEmpty), 1u);
    EXPECT_EQ(f.log.Count(EventKind::Hangup), 0u);
}

}  // namespace
}  // namespace quill::comm
