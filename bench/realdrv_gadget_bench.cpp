// The component on the drivers of the USB chips the guest emulates
// (tests/realdrv/gadget), each measured against a raw loop on the same tty
// in the same run. The chip plays its end in this process.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/proc_stats.h"
#include "bench/realdrv_bench.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/gadget/cp210x_chip.h"
#include "tests/realdrv/gadget/emulated_device.h"
#include "tests/realdrv/gadget/pl2303_chip.h"
#include "tests/realdrv/usb_tty.h"

namespace quill::bench {
namespace {

using realdrv::gadget::EmulatedDevice;
// 2 MiB each way per run, in 4096-byte requests when sending.
constexpr size_t kBytes = 2 * 1024 * 1024;

// The far end is the emulated chip in this process. The guest receives bytes of 0xA5, and
// waitCount returns what the chip holds after up to 120 s, which can be fewer than asked.
FarEnd ChipEnd(EmulatedDevice& device) {
    return FarEnd{
        .send = [&device](size_t bytes) { device.Send(std::vector<uint8_t>(bytes, 0xA5)); },
        .startCount = [&device] { device.ClearReceived(); },
        .waitCount =
            [&device](size_t bytes) {
                device.WaitReceived(bytes, 120s);
                return device.Received().size();
            },
    };
}

// Unplugged (UDC unbind) with the port open, to the first hang-up request.
std::vector<double> UnplugToHangupMs(EmulatedDevice& device,
                                     const realdrv::gadget::SerialChip& chip, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        // Each round waits for the tty to enumerate again after the previous Plug. An empty name
        // after 30 s ends the rounds early, so fewer than `rounds` figures can come back.
        const std::string tty = realdrv::WaitForUsbTty(chip.Vendor(), chip.Product(), 30s);
        if (tty.empty()) break;
        Port port(tty);
        const auto start = Clock::now();
        device.Unplug();
        if (port.PumpUntil([&] { return port.hangups > 0; }, 20s)) {
            ms.push_back(
                std::chrono::duration<double, std::milli>(port.firstHangup - start).count());
        }
        port.comm.ClosePort();
        device.Plug();
    }
    // Sorted so that the caller can take the median at size/2 and the worst at the back.
    std::sort(ms.begin(), ms.end());
    return ms;
}

template <class Chip>
void ChipRow(const char* name, const char* label, const std::string& guest) {
    const Chip chip;
    const std::set<int> others = ThreadIds();  // this one and the emulator's, once it runs
    std::unique_ptr<EmulatedDevice> device;
    // If the device cannot be created, the row prints a note and is skipped; the other chips still
    // run.
    try {
        device = std::make_unique<EmulatedDevice>(name, std::make_unique<Chip>());
    } catch (const std::exception& e) {
        std::printf("no %s: %s\n", name, e.what());
        return;
    }
    const std::string tty = realdrv::WaitForUsbTty(chip.Vendor(), chip.Product(), 30s);
    if (tty.empty()) {
        std::printf("no tty for %s\n", name);
        return;
    }
    // Once the emulator runs, its threads are listed too. With the earlier set added, every thread
    // now running is excluded, and since no Port is open yet, the idle count sees only the
    // component's threads.
    std::set<int> notComponent = ThreadIds();
    notComponent.insert(others.begin(), others.end());
    const FarEnd far = ChipEnd(*device);
    std::printf("%s: receiving\n", name);
    std::fflush(stdout);
    const Medians in = Alternate([&] { return CommReceive(tty, kBytes, far); },
                                 [&] { return RawReceive(tty, kBytes, far); });
    std::printf("%s: sending\n", name);
    std::fflush(stdout);
    const Medians out = Alternate([&] { return CommSend(tty, kBytes, 4096, far); },
                                  [&] { return RawSend(tty, kBytes, 4096, far); });
    std::printf("%s: idle\n", name);
    std::fflush(stdout);
    const double idle = IdleWakeupsPerSecond(tty, notComponent);
    const std::vector<double> gone = UnplugToHangupMs(*device, chip, 5);
    char text[640];
    // snprintf returns the length it would have written. The note below is added only when that
    // length is positive and fits in the buffer, so a truncated text is left as it is.
    int at = std::snprintf(
        text, sizeof text,
        "receive **%.0f%%** of a raw read loop (%s of %s), send **%.0f%%** of a raw write loop "
        "(%s of %s), medians of 3; idle **%.1f** wake-ups/s; unplugged to the hang-up request "
        "median **%.0f ms**, worst %.0f (%zu unplugs)",
        100 * in.comm / in.raw, Kb(in.comm).c_str(), Kb(in.raw).c_str(), 100 * out.comm / out.raw,
        Kb(out.comm).c_str(), Kb(out.raw).c_str(), idle, gone.empty() ? 0.0 : gone[gone.size() / 2],
        gone.empty() ? 0.0 : gone.back(), gone.size());
    // Missing bytes are summed over all four measurements. The note appears only when some bytes
    // never arrived, given in whole kB.
    const size_t missing = in.commMissing + in.rawMissing + out.commMissing + out.rawMissing;
    if (missing > 0 && at > 0 && static_cast<size_t>(at) < sizeof text) {
        std::snprintf(text + at, sizeof text - at,
                      "; never arrived: received %zu kB by the component, %zu kB by the raw "
                      "loop; sent %zu kB, %zu kB",
                      in.commMissing / 1024, in.rawMissing / 1024, out.commMissing / 1024,
                      out.rawMissing / 1024);
    }
    Row("11", std::string("The ") + label + ", " + guest, text,
        "tests/realdrv/run_realdrv.py --bench: the chip is played in the guest's own process "
        "on dummy_hcd (tests/realdrv/gadget), so it shares the one emulated CPU with the "
        "component; 2 MB each way in 4096-byte requests. Wake-ups count the component's "
        "threads only, port open, no traffic, over 5 s. Unplug is the gadget's UDC unbind");
}

}  // namespace

// Runs the four chips in turn. Each ChipRow creates and destroys its own emulated device, so only
// one chip exists at a time.
void GadgetRows(const std::string& guest) {
    using namespace realdrv::gadget;
    ChipRow<CdcAcmChip>("acm", "emulated CDC-ACM device (cdc_acm)", guest);
    ChipRow<Ch341Chip>("ch341", "emulated CH340 adapter (ch341)", guest);
    ChipRow<Cp210xChip>("cp210x", "emulated CP2102 adapter (cp210x)", guest);
    ChipRow<Pl2303Chip>("pl2303", "emulated PL2303 adapter (pl2303)", guest);
}

}  // namespace quill::bench
