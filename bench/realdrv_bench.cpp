// The serial component on real drivers, inside the QEMU guest of
// tests/realdrv (run_realdrv.py --bench): throughput each way on the 8250
// UART and the FTDI adapter against a raw loop on the same device, one-byte
// write requests (as Send Data makes them), idle wake-ups, and the time from
// the adapter's unplug to the hang-up request; then the same on each
// emulated USB chip (realdrv_gadget_bench.cpp). Prints rows of
// BENCHMARKS.md, each after "REALDRV-BENCH ", for the host to collect.
#include "bench/realdrv_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comm/unique_fd.h"
#include "tests/realdrv/guest_link.h"

namespace quill::bench {
namespace {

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

// The host floods the line's socket, or drains and counts it.
FarEnd HostEnd(const Line& line) {
    auto base = std::make_shared<long>(0);
    return FarEnd{
        .send =
            [&line](size_t bytes) {
                Ask(std::string("send ") + line.end + " " + std::to_string(bytes) + " 0");
            },
        .startCount =
            [&line, base] {
                Ask(std::string("sink ") + line.end + " on");
                *base = HostCount(line);
            },
        .waitCount =
            [&line, base](size_t bytes) {
                Ask(std::string("waitcount ") + line.end + " " +
                    std::to_string(*base + static_cast<long>(bytes)) + " 120000");
                const long got = HostCount(line) - *base;
                Ask(std::string("sink ") + line.end + " off");
                return static_cast<size_t>(got);
            },
    };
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

}  // namespace
}  // namespace quill::bench

// argv[1]: how QEMU runs the guest, "tcg" or "kvm"; argv[2] "chips": only
// the emulated USB chips.
int main(int argc, char** argv) {
    using namespace quill::bench;
    const std::string accel = argc > 1 ? argv[1] : "tcg";
    const std::string guest = accel == "kvm" ? "QEMU guest under KVM" : "QEMU guest under TCG";
    if (argc > 2 && std::string(argv[2]) == "chips") {
        GadgetRows(guest);
        return 0;
    }
    for (const Line& line : kLines) {
        if (!WaitDevice(line.path)) {
            std::printf("no %s\n", line.path);
            return 1;
        }
        const FarEnd far = HostEnd(line);
        const Medians m = Alternate([&] { return CommReceive(line.path, line.bytes, far); },
                                    [&] { return RawReceive(line.path, line.bytes, far); });
        const double sent = CommSend(line.path, line.bytes, 4096, far).rate;
        const double single = CommSend(line.path, 2048, 1, far).rate;
        char text[256];
        std::snprintf(text, sizeof text,
                      "receive **%s** = %.0f%% of a raw read loop (%s; medians of 3); send %s "
                      "in 4096-byte requests, %s in one-byte requests",
                      Kb(m.comm).c_str(), 100 * m.comm / m.raw, Kb(m.raw).c_str(), Kb(sent).c_str(),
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
        std::snprintf(text, sizeof text, "**%.1f**/s", IdleWakeupsPerSecond(line.path));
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
    GadgetRows(guest);
    return 0;
}
