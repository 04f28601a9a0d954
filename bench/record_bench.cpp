// The traffic record under a flood of 4 KiB blocks, into files on tmpfs
// (/dev/shm): the calling thread's time per Received(), the rate at which
// the blocks are in the files, and the memory the record holds; then a
// steady 10 MB/s and 100 MB/s, the pty flood's speed. Prints rows of
// BENCHMARKS.md.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/record/append_file.h"
#include "app/record/traffic_record.h"
#include "bench/proc_stats.h"

namespace quill::bench {
namespace {

using app::RecordFiles;
using app::TrafficRecord;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
constexpr size_t kBlock = 4096;
constexpr size_t kMiB = size_t{1} << 20;
// Under each file's bound, so that a burst never counts as falling behind.
constexpr size_t kBurst = 24 * kMiB;

// The files of one run, removed afterwards.
struct ShmFiles {
    RecordFiles files;
    explicit ShmFiles(bool trace) {
        const std::string stem = "/dev/shm/record_bench." + std::to_string(::getpid());
        files.log = stem + ".log";
        if (trace) files.trace = stem + ".trace";
    }
    ~ShmFiles() {
        ::unlink(files.log.c_str());
        if (!files.trace.empty()) ::unlink(files.trace.c_str());
    }
};

// Peak resident memory from here on: the kernel's high-water mark reset.
long ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:");
}

// Each row in a process of its own, so that the memory it reports is not
// what an earlier row left to the allocator.
template <typename Row>
void InChild(Row row) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        row();
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<uint8_t>& Block() {
    static const std::vector<uint8_t> block = [] {
        std::vector<uint8_t> b(kBlock);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
        return b;
    }();
    return block;
}

// The reference: the same blocks written by the calling thread itself.
double RawWriteMBps() {
    ShmFiles shm(false);
    std::string error;
    comm::UniqueFd fd = app::OpenAppend(shm.files.log, error);
    const auto start = Clock::now();
    for (size_t done = 0; done < 10 * kBurst; done += kBlock)
        if (::write(fd.get(), Block().data(), kBlock) != static_cast<ssize_t>(kBlock)) return 0;
    return 10 * kBurst / 1e6 / Seconds(Clock::now() - start).count();
}

// Ten bursts as fast as the caller can make them, each timed until the
// record is closed, that is until every block is in the files.
void BurstRow(bool trace, double raw) {
    std::vector<double> callNs, mbps;
    std::atomic<int> failures{0};
    const long before = ResetPeak();
    for (int round = 0; round < 10; ++round) {
        ShmFiles shm(trace);
        const auto start = Clock::now();
        {
            TrafficRecord record(shm.files, [&](const auto&, const auto&) { ++failures; });
            for (size_t done = 0; done < kBurst; done += kBlock)
                record.Received(Block().data(), kBlock);
            callNs.push_back(
                std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                (kBurst / kBlock));
        }
        mbps.push_back(kBurst / 1e6 / Seconds(Clock::now() - start).count());
    }
    const double grown = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    std::printf(
        "| 13 | Traffic record, %s on tmpfs: Received() of 4 KiB blocks, the calling thread's time "
        "and the rate into the files | **%.0f MB/s** in the files (%.0f%% of a raw write(4096) "
        "loop, %.0f MB/s); %.2f us a call; peak memory %+.1f MB; %d failures | report | reported | "
        "record_bench: ten bursts of 24 MiB as fast as the caller makes them, each timed from the "
        "first call until the record is closed (all written); medians of the ten; VmHWM reset "
        "before |\n",
        trace ? "log and trace" : "log", Median(mbps), 100 * Median(mbps) / raw, raw,
        Median(callNs) / 1e3, grown, failures.load());
}

// A line at `mbps` for three seconds, its blocks handed over each
// millisecond, as the window thread gets them in bursts.
void SteadyRow(double mbps, const char* line) {
    constexpr int kMs = 3000;
    const double blocksPerMs = mbps * 1e3 / kBlock;
    ShmFiles shm(true);
    std::atomic<int> failures{0};
    const long before = ResetPeak();
    const double cpu = CpuSeconds();
    Clock::duration calling{};
    size_t blocks = 0;
    {
        TrafficRecord record(shm.files, [&](const auto&, const auto&) { ++failures; });
        const auto start = Clock::now();
        for (int ms = 1; ms <= kMs; ++ms) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
            const auto burst = Clock::now();
            for (; blocks < static_cast<size_t>(ms * blocksPerMs); ++blocks)
                record.Received(Block().data(), kBlock);
            calling += Clock::now() - burst;
        }
    }
    const double megabytes = static_cast<double>(blocks * kBlock) / 1e6;
    const double cpuMsPerMB = (CpuSeconds() - cpu) * 1e3 / megabytes;
    const double grown = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    const bool met = failures == 0 && grown < 64;
    std::printf(
        "| 13 | Traffic record at %.0f MB/s (%s), log and trace on tmpfs | %s; peak memory "
        "**%+.1f MB**; CPU %.1f ms/MB, all threads; the calling thread %.2f us a block, waking "
        "each file's writer once a burst | keeps "
        "up, memory under 64 MB | %s | record_bench: 4 KiB blocks handed over each millisecond "
        "for 3 s; getrusage of the process; VmHWM reset before |\n",
        mbps, line, failures == 0 ? "**kept up**" : "**fell behind**", grown, cpuMsPerMB,
        std::chrono::duration<double, std::micro>(calling).count() / static_cast<double>(blocks),
        met ? "met" : "**missed**");
}

}  // namespace
}  // namespace quill::bench

int main() {
    using namespace quill::bench;
    const double raw = RawWriteMBps();
    InChild([&] { BurstRow(false, raw); });
    InChild([&] { BurstRow(true, raw); });
    InChild([] { SteadyRow(10, "a fast serial line"); });
    InChild([] { SteadyRow(100, "the pty flood of row 1"); });
    return 0;
}
