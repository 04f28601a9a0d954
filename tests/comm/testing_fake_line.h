// The component on a fake device, with the far end in the test's hands.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"

namespace quill::comm::testing {

// Holds a fake device and a component opened through it, with the test playing the far end on the
// device's peer descriptor; members are built in declaration order, so the device exists before
// `comm` takes an opener over it and `comm` exists before the log attaches to it.
struct FakeLine {
    bool PeerSend(const std::vector<uint8_t>& bytes) {
        // MSG_NOSIGNAL turns a closed far end into a failed send rather than SIGPIPE; true only
        // when one call took every byte.
        return ::send(device->PeerFd(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // Polls 100 ms at a time for up to 10 s; a recv takes up to 8192 bytes, so the result can run
    // past `count`, and falls short on the deadline or a closed peer.
    std::vector<uint8_t> PeerReceive(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::vector<uint8_t> got;
        uint8_t chunk[8192];
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{device->PeerFd(), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(device->PeerFd(), chunk, sizeof chunk, MSG_DONTWAIT);
            // Zero is a closed peer and negative an error; either ends the read with what has come
            // so far.
            if (n <= 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }

    // The receiving thread runs once a byte has made the round trip.
    void OpenAndWaitForReader() {
        comm.OpenPort();
        ASSERT_TRUE(PeerSend({0x42}));
        // The byte sent above shows up as the first Data event only after the receiving thread has
        // read it.
        ASSERT_TRUE(PumpUntil(comm, [&] { return log.Count(EventKind::Data) == 1; }));
    }

    bool BothThreadsEnded() const {
        // PurgeCalls pairs are (input, output): true only when the device saw both an input-only
        // and an output-only purge.
        const auto calls = device->PurgeCalls();
        return std::count(calls.begin(), calls.end(), std::pair{true, false}) != 0 &&
               std::count(calls.begin(), calls.end(), std::pair{false, true}) != 0;
    }

    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    TComm comm{std::make_unique<FakeOpener>(device)};
    EventLog log{comm};
};

}  // namespace quill::comm::testing
