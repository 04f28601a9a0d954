// The serial component on real drivers, inside the QEMU guest of
// tests/realdrv (run_realdrv.py --bench): throughput each way on the 8250
// UART and the FTDI adapter against a raw loop on the same device, one-byte
// write requests (as Send Data makes them), idle wake-ups, and the time from
// the adapter's unplug to the hang-up request. Prints rows of BENCHMARKS.md,
// each after "REALDRV-BENCH ", for the host to collect.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/proc_stats.h"
#include "comm/comm.h"
#include "comm/posix_port.h"
#include "comm/unique_fd.h"
#include "tests/comm/testing_bell.h"
#include "tests/realdrv/guest_link.h"

namespace quill::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using comm::TComm;
using realdrv::HostLink;

struct Line {
    const char* end;
    const char* path;
    const char* label;
    size_t bytes;  // per throughput run: about a few seconds under TCG
};
const Line kLines[] = {{"uart", "/dev/ttyS1", "emulated 16550 UART (8250 driver)", 64 * 1024},
                       {"ftdi", "/dev/ttyUSB0", "emulated FTDI adapter (ftdi_sio)", 1024 * 1024}};

std::string Ask(const std::string& request) { return HostLink::Get().Ask(request, 120s); }
long HostCount(const Line& line) {
    return HostLink::Get().Number(std::string("count ") + line.end);
}

// A re-plugged adapter takes a moment to enumerate; the guest has no udev
// to tell when, so its node is tried until it opens.
bool WaitDevice(const char* path) {
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        comm::UniqueFd fd(::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (fd) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

struct Port {
    TComm comm;
    comm::testing::NotifyBell bell{comm};
    size_t received = 0;
    int hangups = 0;
    Clock::time_point firstHangup{};
    explicit Port(const char* path) {
        comm.SetCommName(path);
        comm.SetBaudRate(115200);
        comm.OnReceiveData = [this](TComm&, const uint8_t*, uint16_t n) { received += n; };
        comm.OnRequestHangup = [this](TComm&) {
            if (hangups++ == 0) firstHangup = Clock::now();
        };
        comm.OpenPort();
    }
    bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = 120s) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            if (bell.WaitForPending(100ms)) comm.DispatchPending();
        }
        return true;
    }
};

double Rate(size_t bytes, Clock::time_point start) {
    return static_cast<double>(bytes) / Seconds(Clock::now() - start).count();
}

// Host to guest, through the component.
double CommReceive(const Line& line) {
    Port port(line.path);
    const auto start = Clock::now();
    Ask(std::string("send ") + line.end + " " + std::to_string(line.bytes) + " 0");
    port.PumpUntil([&] { return port.received >= line.bytes; });
    return Rate(port.received, start);
}

// Host to guest, a poll + read loop on the device as the component sets it up.
double RawReceive(const Line& line) {
    comm::PosixPortOpener opener;
    comm::OpenError error;
    auto device = opener.Open(line.path, error);
    if (!device) return 0;
    device->ApplyLine(comm::LineConfig{.BaudRate = 115200});
    const auto start = Clock::now();
    Ask(std::string("send ") + line.end + " " + std::to_string(line.bytes) + " 0");
    size_t got = 0;
    uint8_t buf[2048];
    while (got < line.bytes && Clock::now() - start < 120s) {
        pollfd p{device->PollFd(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        got += device->Read(buf).count;
    }
    return Rate(got, start);
}

// Guest to host: `chunk` bytes per write request, timed until the host has
// counted them all.
double CommSend(const Line& line, size_t bytes, size_t chunk) {
    Port port(line.path);
    Ask(std::string("sink ") + line.end + " on");
    const long base = HostCount(line);
    const std::vector<uint8_t> data(chunk, 0x55);
    const auto start = Clock::now();
    for (size_t at = 0; at < bytes; at += chunk) {
        port.comm.WritePortData(data.data(), static_cast<uint16_t>(std::min(chunk, bytes - at)));
    }
    Ask(std::string("waitcount ") + line.end + " " + std::to_string(base + bytes) + " 120000");
    const double rate = Rate(static_cast<size_t>(HostCount(line) - base), start);
    Ask(std::string("sink ") + line.end + " off");
    return rate;
}

double IdleWakeupsPerSecond(const Line& line) {
    Port port(line.path);
    std::this_thread::sleep_for(1s);  // settle: the threads' start is not idling
    const long before = ContextSwitches();
    std::this_thread::sleep_for(5s);  // the measuring window itself
    return static_cast<double>(ContextSwitches() - before) / 5.0;
}

// Time from asking the host to unplug the adapter to the first hang-up request.
std::vector<double> UnplugToHangupMs(int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds && WaitDevice("/dev/ttyUSB0"); ++i) {
        Port port("/dev/ttyUSB0");
        const auto start = Clock::now();
        Ask("unplug");
        if (port.PumpUntil([&] { return port.hangups > 0; }, 20s)) {
            ms.push_back(
                std::chrono::duration<double, std::milli>(port.firstHangup - start).count());
        }
        port.comm.ClosePort();
        Ask("plug");
    }
    return ms;
}

void Row(const char* number, const std::string& figure, const std::string& measured,
         const char* how) {
    std::printf("REALDRV-BENCH | %s | %s | %s | report | reported | %s |\n", number, figure.c_str(),
                measured.c_str(), how);
}

std::string Kb(double rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f kB/s", rate / 1000);
    return text;
}

}  // namespace
}  // namespace quill::bench

// argv[1]: how QEMU runs the guest, "tcg" or "kvm".
int main(int argc, char** argv) {
    using namespace quill::bench;
    const std::string accel = argc > 1 ? argv[1] : "tcg";
    const std::string guest = accel == "kvm" ? "QEMU guest under KVM" : "QEMU guest under TCG";
    for (const Line& line : kLines) {
        if (!WaitDevice(line.path)) {
            std::printf("no %s\n", line.path);
            return 1;
        }
        // Alternating rounds, medians: the shared machine's load drifts.
        std::vector<double> comms, raws;
        for (int round = 0; round < 3; ++round) {
            comms.push_back(CommReceive(line));
            raws.push_back(RawReceive(line));
        }
        std::sort(comms.begin(), comms.end());
        std::sort(raws.begin(), raws.end());
        const double comm = comms[1];
        const double raw = raws[1];
        const double sent = CommSend(line, line.bytes, 4096);
        const double single = CommSend(line, 2048, 1);
        char text[256];
        std::snprintf(text, sizeof text,
                      "receive **%s** = %.0f%% of a raw read loop (%s; medians of 3); send %s "
                      "in 4096-byte requests, %s in one-byte requests",
                      Kb(comm).c_str(), 100 * comm / raw, Kb(raw).c_str(), Kb(sent).c_str(),
                      Kb(single).c_str());
        Row("10", std::string("Throughput on the ") + line.label + ", " + guest, text,
            "tests/realdrv/run_realdrv.py --bench: the host end floods or drains the line's "
            "socket; the guest times the component and a poll + read loop on the same device. "
            "QEMU does not pace either device at its line rate (115200 baud would carry 11.5 "
            "kB/s), so these are emulation speeds; only the ratio to the raw loop is the "
            "component's, and on the UART even that is distorted: one emulated CPU pays for "
            "every hand-off between the component's threads that a real one makes cheaply "
            "(45% to 116% over five runs)");
    }
    for (const Line& line : kLines) {
        char text[128];
        std::snprintf(text, sizeof text, "**%.1f**/s", IdleWakeupsPerSecond(line));
        Row("10a", std::string("Idle wake-ups of TComm's threads on the ") + line.label, text,
            "context switches of every thread but the measuring one over 5 s, port open, "
            "no traffic: the status tick reads the counters and modem lines every 100 ms; on "
            "the FTDI adapter TIOCMGET is a USB request the thread sleeps in, a second switch "
            "per tick. Counts, which emulation does not distort");
    }
    std::vector<double> ms = UnplugToHangupMs(5);
    std::sort(ms.begin(), ms.end());
    char text[128];
    if (ms.empty()) {
        std::snprintf(text, sizeof text, "no hang-up seen");
    } else {
        std::snprintf(text, sizeof text, "median **%.0f ms**, worst %.0f (%zu unplugs)",
                      ms[ms.size() / 2], ms.back(), ms.size());
    }
    Row("10b", "FTDI adapter unplugged (QEMU device_del) to the hang-up request, " + guest, text,
        "from the guest's unplug request on its control line to OnRequestHangup, on which the "
        "window shows its notice; includes the control line and QEMU's device_del, both "
        "slowed by emulation: a real unplug reaches the driver sooner");
    return 0;
}
