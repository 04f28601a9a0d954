// Send Data's side of the serial component: the window thread's time to
// queue a long send, one request per byte as Send Data makes them, and the
// memory that long sends hold on a line stopped by flow control. Prints
// rows of BENCHMARKS.md.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/bench_pty.h"
#include "bench/proc_stats.h"
#include "comm/comm.h"
#include "tests/comm/testing_bell.h"

namespace quill::bench {
namespace {

using comm::TComm;
constexpr uint8_t kXoff = 0x13;
constexpr size_t kMiB = size_t{1} << 20;

// The component on a pty with XON/XOFF flow control.
struct Line {
    PtyLine pty;
    TComm comm;
    Line() {
        comm.SetCommName(pty.SlavePath());
        comm.SetOutx_XonXoffFlow(true);
        comm.OpenPort();
    }
    // The far end stops the line; the byte after the XOFF arrives only once
    // the XOFF has been taken.
    void Hold() {
        bool seen = false;
        comm.OnReceiveData = [&](TComm&, const uint8_t*, uint16_t) { seen = true; };
        comm::testing::NotifyBell bell(comm);
        pty.Send({kXoff, 'M'});
        while (!seen)
            if (bell.WaitForPending(std::chrono::seconds(1))) comm.DispatchPending();
        comm.OnReceiveData = nullptr;
    }
};

// The far end reads everything, so the line keeps moving.
class Drain {
public:
    explicit Drain(int fd)
        : thread_([this, fd] {
              uint8_t buffer[4096];
              while (!stop_) {
                  pollfd p{fd, POLLIN, 0};
                  if (::poll(&p, 1, 50) > 0 && ::read(fd, buffer, sizeof buffer) < 0) return;
              }
          }) {}
    ~Drain() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Queued {
    size_t taken = 0;
    double ms = 0;
};

// One request per byte, stopping at the first refusal, as Send Data does.
Queued QueueSend(TComm& comm, const std::vector<uint8_t>& bytes) {
    Queued q;
    const auto start = Clock::now();
    while (q.taken < bytes.size() && comm.WritePortData(&bytes[q.taken], 1)) ++q.taken;
    q.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return q;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void FlowingRow() {
    const std::vector<uint8_t> bytes(64 * 1024, 'a');
    std::vector<double> ms;
    for (int round = 0; round < 5; ++round) {
        Line line;
        Drain drain(line.pty.Master());
        ms.push_back(QueueSend(line.comm, bytes).ms);
    }
    const double median = Median(ms);
    std::printf(
        "| 12 | Send Data of 64 KiB on a moving line: the window thread's time to queue its "
        "65,536 one-byte requests | **%.1f ms** (%.0f ns a request; median of 5) | report | "
        "reported | send_bench: TComm on a pty whose far end reads everything, XON/XOFF on; "
        "WritePortData once per byte, timed on the calling thread. Before the sender was "
        "woken once per burst, the same bench gave 47.1 ms (718 ns a request; 2026-12-13, "
        "this machine, medians of three runs) |\n",
        median, median * 1e6 / static_cast<double>(bytes.size()));
}

void HeldRow() {
    const std::vector<uint8_t> bytes(kMiB, 'a');
    const long before = StatusKb("VmRSS:");
    Line line;
    line.Hold();
    std::vector<Queued> sends;
    for (int i = 0; i < 10; ++i) sends.push_back(QueueSend(line.comm, bytes));
    const long after = StatusKb("VmRSS:");
    size_t taken = 0;
    for (const Queued& q : sends) taken += q.taken;
    const double grown = static_cast<double>(after - before) / 1024.0;
    std::printf(
        "| 12 | Send Data of 1 MiB, ten times, on a line held by XOFF: time to queue, bytes "
        "taken, resident memory | first send **%.1f ms**, %zu of its %zu bytes taken; all ten "
        "took %zu; resident memory **+%.1f MB** after the ten | bounded by the queue (2 MiB) | %s "
        "| send_bench: the "
        "far end sends XOFF and reads nothing; WritePortData once per byte until the first "
        "refusal; VmRSS before opening and after the ten sends. Before the queue was bounded, "
        "the same bench gave 426 ms for the first send, every byte of all ten taken, +487.7 MB "
        "(2026-12-13, this machine, three runs) |\n",
        sends.front().ms, sends.front().taken, bytes.size(), taken, grown,
        grown < 64 ? "met" : "**missed**");
}

}  // namespace
}  // namespace quill::bench

int main() {
    // Held first, so that the memory it reports is its own.
    quill::bench::HeldRow();
    quill::bench::FlowingRow();
    return 0;
}
