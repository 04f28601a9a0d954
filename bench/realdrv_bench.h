// What the guest's benchmark measures the same way on every line: the
// component and a raw loop on one device, against whatever plays the far
// end (the host through QEMU, or the emulated USB chip in this process).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "comm/comm.h"
#include "tests/comm/testing_bell.h"

namespace quill::bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The far end of a line.
struct FarEnd {
    std::function<void(size_t bytes)> send;  // starts sending `bytes` to the guest
    std::function<void()> startCount;        // counts what arrives from now on
    // Waits until `bytes` have arrived since startCount, or no more come;
    // how many did.
    std::function<size_t(size_t bytes)> waitCount;
};

// A component on the device at 115200, counting what it receives.
struct Port {
    comm::TComm comm;
    comm::testing::NotifyBell bell{comm};
    size_t received = 0;
    int hangups = 0;
    Clock::time_point firstHangup{};
    explicit Port(const std::string& path);
    bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = 120s);
};

// Bytes per second each way, and how many of those asked never arrived:
// the component, and a poll + read or write loop on the device as the
// component sets it up.
struct Throughput {
    double rate = 0;
    size_t missing = 0;
};
Throughput CommReceive(const std::string& path, size_t bytes, const FarEnd& far);
Throughput RawReceive(const std::string& path, size_t bytes, const FarEnd& far);
Throughput CommSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far);
Throughput RawSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far);

struct Medians {
    double comm = 0;
    double raw = 0;
    size_t commMissing = 0;  // over all rounds
    size_t rawMissing = 0;
};
// Three alternating rounds of each, medians: the shared machine's load drifts.
Medians Alternate(const std::function<Throughput()>& comm, const std::function<Throughput()>& raw);

// Context switches per second of the component's threads over 5 s, port
// open and idle: every thread but the calling one and those in `others`.
double IdleWakeupsPerSecond(const std::string& path, const std::set<int>& others = {});

void Row(const char* number, const std::string& figure, const std::string& measured,
         const char* how);
std::string Kb(double rate);

// The guest's rows for the emulated USB chips (realdrv_gadget_bench.cpp).
void GadgetRows(const std::string& guest);

}  // namespace quill::bench
