// The far end of a line, writing as fast as the line takes it from a thread
// of its own: Pattern's running sequence, so that a reader can tell a lost or
// reordered byte. Shared by the soak tests and the benchmarks.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "tests/comm/testing_pty_line.h"

namespace quill::comm::testing {

class Flood {
public:
    explicit Flood(PtyLine& pty);
    ~Flood();
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    // The far end goes away mid-stream. The flood's own thread closes the
    // master, so that no other thread touches that descriptor.
    void HangUp() { hangUp_ = true; }
    uint64_t Written() const { return written_; }

private:
    void Run();

    PtyLine& pty_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hangUp_{false};
    std::atomic<uint64_t> written_{0};
    std::thread thread_;  // last: starts once the rest is set up
};

}  // namespace quill::comm::testing
