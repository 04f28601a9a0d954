// The serial component against a raw read loop on the same kind of pty, in
// one run: receive rate, delivery latency, idle wake-ups, and memory when the
// window thread is too slow for the stream. Prints Markdown rows.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_pty.h"
#include "comm/comm.h"

namespace quill::bench {
namespace {

using comm::TComm;

// Sum of the context switches of every thread of this process.
long ContextSwitches() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                status >> value;
                total += value;
            }
        }
    }
    return total;
}

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == field) return (status >> value, value);
    return -1;
}

struct Receiver {
    TComm comm;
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
    Pty pty = MakePty();
    Receiver rx(pty.path);
    Flooder flood(pty.master.get());
    const auto start = Clock::now();
    while (Clock::now() - start < duration)
        if (rx.comm.WaitForNotification(std::chrono::milliseconds(100))) rx.comm.DispatchPending();
    const double rate = static_cast<double>(rx.check.bytes) / Seconds(Clock::now() - start).count();
    errors = rx.check.errors;
    return rate;
}

// Median time from writing a 10-byte burst to its event, less the 100 ms interval.
double LatencyOverIntervalMs() {
    Pty pty = MakePty();
    Receiver rx(pty.path);
    std::vector<double> over;
    for (int i = 0; i < 15; ++i) {
        const uint64_t before = rx.blocks;
        const uint8_t burst[10] = {};
        const auto sent = Clock::now();
        if (::write(pty.master.get(), burst, sizeof burst) != 10) return -1;
        while (rx.blocks == before)
            if (rx.comm.WaitForNotification(std::chrono::milliseconds(500))) rx.comm.DispatchPending();
        over.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count() - 100);
    }
    std::sort(over.begin(), over.end());
    return over[over.size() / 2];
}

long IdleWakeups(Seconds duration) {
    Pty pty = MakePty();
    Receiver rx(pty.path);
    // Let both threads settle into their waits after opening.
    rx.comm.WaitForNotification(std::chrono::milliseconds(1000));
    rx.comm.DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = ContextSwitches();
    std::this_thread::sleep_for(duration);
    return ContextSwitches() - before - 1;  // less this thread's own sleep
}

// A window thread that takes 1 ms per event: the queue stays at its bound,
// the flood slows down, and nothing is lost.
void SlowWindow(Seconds duration) {
    Pty pty = MakePty();
    Receiver rx(pty.path);
    Flooder flood(pty.master.get());
    size_t peak = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < duration) {
        rx.comm.WaitForNotification(std::chrono::milliseconds(100));
        peak = std::max(peak, rx.comm.DispatchPending(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("| slow window thread (1 ms per event) | peak queue %zu (bound 10000), VmHWM %ld kB, %llu bytes, %llu sequence errors | bounded, nothing lost |\n",
                peak, StatusKb("VmHWM:"), static_cast<unsigned long long>(rx.check.bytes),
                static_cast<unsigned long long>(rx.check.errors));
}

}  // namespace
}  // namespace quill::bench

int main() {
    using namespace quill::bench;
    const Seconds run(3);
    const double raw = RawReadRate(run);
    uint64_t errors = 0;
    const double comm = CommReadRate(run, errors);
    std::printf("| figure | measured | target |\n|---|---|---|\n");
    std::printf("| receive rate, TComm / raw read loop | %.1f%% (%.1f MB/s / %.1f MB/s), %llu sequence errors | >= 70%% |\n",
                100 * comm / raw, comm / 1e6, raw / 1e6, static_cast<unsigned long long>(errors));
    std::printf("| latency after a burst, over the 100 ms interval (median of 15) | %.2f ms | <= 5 ms |\n",
                LatencyOverIntervalMs());
    std::printf("| context switches while open and idle on a pty, 10 s | %ld | 0 |\n",
                IdleWakeups(Seconds(10)));
    SlowWindow(run);
    return 0;
}
