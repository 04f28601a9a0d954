/*
 * Runs the per-line measurements that realdrv_bench.h declares. Each throughput run opens a fresh
 * Port, which is the component, or a raw device from the same opener, asks the FarEnd to send or
 * count, and times until every byte has arrived or the line goes quiet. A Port's callbacks, which
 * count received bytes and hang-ups, run only inside PumpUntil, where the bell's pending
 * notifications are dispatched on the calling thread. Alternate interleaves component and raw
 * rounds and keeps their medians, and Row prints each result with the tag that the host collects.
 */
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/proc_stats.h"
#include "bench/realdrv_bench.h"
#include "comm/posix_port.h"

namespace quill::bench {
namespace {

using Seconds = std::chrono::duration<double>;

// How long a receive run waits with no new bytes before it ends. Bytes the driver dropped never
// arrive, and RawReceive has no other time limit.
constexpr auto kQuiet = 3s;

// Receive runs pass the time of the last byte as `end`, so the quiet wait is not counted: 65536
// bytes whose last byte came 2 s after start give 32768 B/s.
double Rate(size_t bytes, Clock::time_point start, Clock::time_point end = Clock::now()) {
    return static_cast<double>(bytes) / Seconds(end - start).count();
}

// Uses the same opener and 115200 baud as the component, so the raw loop runs on the device as the
// component sets it up. Returns null when the open fails, and the error is dropped.
std::unique_ptr<comm::PortDevice> OpenRaw(const std::string& path) {
    comm::PosixPortOpener opener;
    comm::OpenError error;
    auto device = opener.Open(path, error);
    if (device) device->ApplyLine(comm::LineConfig{.BaudRate = 115200});
    return device;
}

// Sorts a copy and takes the middle element, which is the second of Alternate's three rounds. The
// vector must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Missing is clamped at zero when more bytes came than were asked for: bytes 2048 and got 2100
// give 0.
Throughput Sent(size_t bytes, size_t got, Clock::time_point start) {
    return {Rate(got, start), bytes - std::min(bytes, got)};
}

}  // namespace

// The callbacks are set before OpenPort. Only the first hang-up stamps firstHangup; later ones
// just count.
Port::Port(const std::string& path) {
    comm.SetCommName(path);
    comm.SetBaudRate(115200);
    comm.OnReceiveData = [this](comm::TComm&, const uint8_t*, uint16_t n) { received += n; };
    comm.OnRequestHangup = [this](comm::TComm&) {
        if (hangups++ == 0) firstHangup = Clock::now();
    };
    comm.OpenPort();
}

// Checks `done` at least about every 100 ms, so a run ends at most about that long after its
// condition becomes true or its deadline passes.
bool Port::PumpUntil(const std::function<bool()>& done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        if (bell.WaitForPending(100ms)) comm.DispatchPending();
    }
    return true;
}

// Ends when all have come or nothing more came for a while: an emulated
// device can outrun the driver, which then drops what it can't hold.
Throughput CommReceive(const std::string& path, size_t bytes, const FarEnd& far) {
    Port port(path);
    const auto start = Clock::now();
    auto last = start;
    size_t seen = 0;
    far.send(bytes);
    // Each time the count changes, `last` moves to now. The rate then runs from start to the last
    // byte, and the run ends on `bytes` or after kQuiet of silence.
    port.PumpUntil([&] {
        if (port.received != seen) {
            seen = port.received;
            last = Clock::now();
        }
        return port.received >= bytes || Clock::now() - last > kQuiet;
    });
    return {Rate(port.received, start, last), bytes - std::min(bytes, port.received)};
}

Throughput RawReceive(const std::string& path, size_t bytes, const FarEnd& far) {
    auto device = OpenRaw(path);
    if (!device) return {0, bytes};
    const auto start = Clock::now();
    auto last = start;
    far.send(bytes);
    size_t got = 0;
    uint8_t buf[2048];
    // The 100 ms poll timeout keeps the quiet check running while nothing arrives.
    while (got < bytes && Clock::now() - last <= kQuiet) {
        pollfd p{device->PollFd(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const size_t n = device->Read(buf).count;
        if (n > 0) last = Clock::now();
        got += n;
    }
    return {Rate(got, start, last), bytes - std::min(bytes, got)};
}

// `chunk` bytes per write request, timed until the far end has them all.
Throughput CommSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far) {
    Port port(path);
    // Counting starts before the first write, so earlier traffic is not counted. The time includes
    // waitCount, so a run ends when the far end holds the bytes, not when the writes return. A
    // chunk must fit in uint16_t; this code uses 4096 and 1.
    far.startCount();
    const std::vector<uint8_t> data(chunk, 0x55);
    const auto start = Clock::now();
    for (size_t at = 0; at < bytes; at += chunk) {
        port.comm.WritePortData(data.data(), static_cast<uint16_t>(std::min(chunk, bytes - at)));
    }
    return Sent(bytes, far.waitCount(bytes), start);
}

Throughput RawSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far) {
    auto device = OpenRaw(path);
    if (!device) return {0, bytes};
    far.startCount();
    const std::vector<uint8_t> data(chunk, 0x55);
    const auto start = Clock::now();
    // Stops after 120 s. WouldBlock is retried after the next poll, any other failure ends the
    // loop, and the shortfall then shows as missing.
    for (size_t at = 0; at < bytes && Clock::now() - start < 120s;) {
        pollfd p{device->PollFd(), POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const size_t n = std::min(chunk, bytes - at);
        const comm::IoResult r = device->Write(std::span(data.data(), n));
        if (r.status == comm::IoStatus::Ok) at += r.count;
        if (r.status != comm::IoStatus::Ok && r.status != comm::IoStatus::WouldBlock) break;
    }
    return Sent(bytes, far.waitCount(bytes), start);
}

Medians Alternate(const std::function<Throughput()>& comm, const std::function<Throughput()>& raw) {
    std::vector<double> comms, raws;
    Medians m;
    for (int round = 0; round < 3; ++round) {
        const Throughput c = comm();
        const Throughput r = raw();
        comms.push_back(c.rate);
        raws.push_back(r.rate);
        m.commMissing += c.missing;
        m.rawMissing += r.missing;
        // Flushed each round, so the host sees progress during long emulated runs.
        std::printf("  round %d: %s, raw %s; missing %zu, raw %zu\n", round, Kb(c.rate).c_str(),
                    Kb(r.rate).c_str(), c.missing, r.missing);
        std::fflush(stdout);
    }
    m.comm = Median(comms);
    m.raw = Median(raws);
    return m;
}

double IdleWakeupsPerSecond(const std::string& path, const std::set<int>& others) {
    Port port(path);
    std::this_thread::sleep_for(1s);  // settle: the threads' start is not idling
    const long before = ContextSwitches(others);
    std::this_thread::sleep_for(5s);  // the measuring window itself
    // The difference in switches over the window, divided by its 5 s.
    return static_cast<double>(ContextSwitches(others) - before) / 5.0;
}

void Row(const char* number, const std::string& figure, const std::string& measured,
         const char* how) {
    // Tagged with REALDRV-BENCH so the host can pick these rows out of the guest's output.
    std::printf("REALDRV-BENCH | %s | %s | %s | report | reported | %s |\n", number, figure.c_str(),
                measured.c_str(), how);
    std::fflush(stdout);
}

std::string Kb(double rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f kB/s", rate / 1000);
    return text;
}

}  // namespace quill::bench
