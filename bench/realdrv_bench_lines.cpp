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

double Rate(size_t bytes, Clock::time_point start) {
    return static_cast<double>(bytes) / Seconds(Clock::now() - start).count();
}

std::unique_ptr<comm::PortDevice> OpenRaw(const std::string& path) {
    comm::PosixPortOpener opener;
    comm::OpenError error;
    auto device = opener.Open(path, error);
    if (device) device->ApplyLine(comm::LineConfig{.BaudRate = 115200});
    return device;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

Port::Port(const std::string& path) {
    comm.SetCommName(path);
    comm.SetBaudRate(115200);
    comm.OnReceiveData = [this](comm::TComm&, const uint8_t*, uint16_t n) { received += n; };
    comm.OnRequestHangup = [this](comm::TComm&) {
        if (hangups++ == 0) firstHangup = Clock::now();
    };
    comm.OpenPort();
}

bool Port::PumpUntil(const std::function<bool()>& done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        if (bell.WaitForPending(100ms)) comm.DispatchPending();
    }
    return true;
}

double CommReceive(const std::string& path, size_t bytes, const FarEnd& far) {
    Port port(path);
    const auto start = Clock::now();
    far.send(bytes);
    port.PumpUntil([&] { return port.received >= bytes; });
    return Rate(port.received, start);
}

double RawReceive(const std::string& path, size_t bytes, const FarEnd& far) {
    auto device = OpenRaw(path);
    if (!device) return 0;
    const auto start = Clock::now();
    far.send(bytes);
    size_t got = 0;
    uint8_t buf[2048];
    while (got < bytes && Clock::now() - start < 120s) {
        pollfd p{device->PollFd(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        got += device->Read(buf).count;
    }
    return Rate(got, start);
}

// `chunk` bytes per write request, timed until the far end has them all.
double CommSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far) {
    Port port(path);
    far.startCount();
    const std::vector<uint8_t> data(chunk, 0x55);
    const auto start = Clock::now();
    for (size_t at = 0; at < bytes; at += chunk) {
        port.comm.WritePortData(data.data(), static_cast<uint16_t>(std::min(chunk, bytes - at)));
    }
    return Rate(far.waitCount(bytes), start);
}

double RawSend(const std::string& path, size_t bytes, size_t chunk, const FarEnd& far) {
    auto device = OpenRaw(path);
    if (!device) return 0;
    far.startCount();
    const std::vector<uint8_t> data(chunk, 0x55);
    const auto start = Clock::now();
    for (size_t at = 0; at < bytes && Clock::now() - start < 120s;) {
        pollfd p{device->PollFd(), POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const size_t n = std::min(chunk, bytes - at);
        const comm::IoResult r = device->Write(std::span(data.data(), n));
        if (r.status == comm::IoStatus::Ok) at += r.count;
        if (r.status != comm::IoStatus::Ok && r.status != comm::IoStatus::WouldBlock) break;
    }
    return Rate(far.waitCount(bytes), start);
}

Medians Alternate(const std::function<double()>& comm, const std::function<double()>& raw) {
    std::vector<double> comms, raws;
    for (int round = 0; round < 3; ++round) {
        comms.push_back(comm());
        raws.push_back(raw());
    }
    return {Median(comms), Median(raws)};
}

double IdleWakeupsPerSecond(const std::string& path, const std::set<int>& others) {
    Port port(path);
    std::this_thread::sleep_for(1s);  // settle: the threads' start is not idling
    const long before = ContextSwitches(others);
    std::this_thread::sleep_for(5s);  // the measuring window itself
    return static_cast<double>(ContextSwitches(others) - before) / 5.0;
}

void Row(const char* number, const std::string& figure, const std::string& measured,
         const char* how) {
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
