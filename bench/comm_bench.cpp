// The serial component against a raw read loop on the same kind of pty, in
// one run: receive rate, delivery latency, idle wake-ups, and memory when the
// window thread is too slow for the stream. Prints rows of BENCHMARKS.md.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_pty.h"
#include "bench/proc_stats.h"
#include "comm/comm.h"
#include "tests/comm/testing_bell.h"

namespace quill::bench {
namespace {

using comm::TComm;

const char* Verdict(bool met) { return met ? "met" : "**missed**"; }

struct Receiver {
    TComm comm;
    comm::testing::NotifyBell bell{comm};
    SequenceCheck check;
    uint64_t blocks = 0;
    explicit Receiver(const std::string& path) {
        comm.SetCommName(path);
        comm.OnReceiveData = [this](TComm&, const uint8_t* data, uint16_t n) {
            check.Take(data, n);
            ++blocks;
        };
        comm.OpenPort();
    }
};

double CommReadRate(Seconds duration, uint64_t& errors) {
    PtyLine pty;
    Receiver rx(pty.SlavePath());
    Flood flood(pty);
    const auto start = Clock::now();
    while (Clock::now() - start < duration)
        if (rx.bell.WaitForPending(std::chrono::milliseconds(100))) rx.comm.DispatchPending();
    const double rate = static_cast<double>(rx.check.bytes) / Seconds(Clock::now() - start).count();
    errors = rx.check.errors;
    return rate;
}

// Median time from writing a 10-byte burst to its event, less the 100 ms interval.
double LatencyOverIntervalMs() {
    PtyLine pty;
    Receiver rx(pty.SlavePath());
    std::vector<double> over;
    for (int i = 0; i < 15; ++i) {
        const uint64_t before = rx.blocks;
        const uint8_t burst[10] = {};
        const auto sent = Clock::now();
        if (::write(pty.Master(), burst, sizeof burst) != 10) return -1;
        while (rx.blocks == before)
            if (rx.bell.WaitForPending(std::chrono::milliseconds(500))) rx.comm.DispatchPending();
        over.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count() -
                       100);
    }
    std::sort(over.begin(), over.end());
    return over[over.size() / 2];
}

long IdleWakeups(Seconds duration) {
    PtyLine pty;
    Receiver rx(pty.SlavePath());
    // Let both threads settle into their waits after opening.
    rx.bell.WaitForPending(std::chrono::milliseconds(1000));
    rx.comm.DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = ContextSwitches();
    std::this_thread::sleep_for(duration);
    return ContextSwitches() - before;
}

// A window thread that takes 1 ms per event: the queue stays at its bound,
// the flood slows down, and nothing is lost.
void SlowWindow(Seconds duration) {
    PtyLine pty;
    Receiver rx(pty.SlavePath());
    Flood flood(pty);
    size_t peak = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < duration) {
        rx.bell.WaitForPending(std::chrono::milliseconds(100));
        peak = std::max(peak, rx.comm.DispatchPending(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool held = peak <= 10000 && rx.check.errors == 0;
    std::printf(
        "| 9a | A window thread too slow for the flood (1 ms per event) | peak queue **%zu** "
        "(bound 10000), VmHWM %ld kB, %llu bytes, %llu sequence errors | bounded, nothing "
        "lost | %s | comm_bench: the queue fills, the flood slows down |\n",
        peak, StatusKb("VmHWM:"), static_cast<unsigned long long>(rx.check.bytes),
        static_cast<unsigned long long>(rx.check.errors), Verdict(held));
}

// Alternating rounds, so that a change in the machine's load hits both.
void ReceiveRow() {
    std::vector<double> ratios;
    double raw = 0, comm = 0;
    uint64_t errors = 0;
    for (int round = 0; round < 5; ++round) {
        raw = RawReadRate(Seconds(2));
        uint64_t roundErrors = 0;
        comm = CommReadRate(Seconds(2), roundErrors);
        errors += roundErrors;
        ratios.push_back(comm / raw);
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf(
        "| 1 | Receive engine: TComm with a counting handler / raw poll + read(2048) loop | "
        "**%.0f%%** (rounds %.0f%% to %.0f%%; last %.0f / %.0f MB/s), %llu sequence errors | "
        ">= 70%% | %s | comm_bench: a thread floods a pty with a 0..250 counter; "
        "5 alternating 2 s rounds, median |\n",
        100 * ratio, 100 * ratios.front(), 100 * ratios.back(), comm / 1e6, raw / 1e6,
        static_cast<unsigned long long>(errors), Verdict(ratio >= 0.7 && errors == 0));
}

}  // namespace
}  // namespace quill::bench

// With the argument "receive", only the first row (for profiling).
int main(int argc, char** argv) {
    using namespace quill::bench;
    ReceiveRow();
    if (argc > 1 && std::string(argv[1]) == "receive") return 0;
    const double over = LatencyOverIntervalMs();
    std::printf(
        "| 4 | Latency from the last byte of a 10-byte burst to OnReceiveData, less the 100 ms "
        "interval | **%+.2f ms** (median of 15) | <= 5 ms | %s | comm_bench: TComm on a pty, "
        "default time-outs |\n",
        over, Verdict(over <= 5));
    const long idle = IdleWakeups(Seconds(10));
    std::printf(
        "| 6a | Idle wake-ups of TComm's threads, port open on a pty | **%ld** in 10 s | 0 | %s | "
        "comm_bench: context switches of TComm's threads (every thread in /proc/self/task "
        "but the measuring one) |\n",
        idle, Verdict(idle == 0));
    SlowWindow(Seconds(3));
    return 0;
}
