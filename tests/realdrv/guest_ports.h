// The two real lines of the guest and what the tests share about them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"

namespace quill::realdrv {

using namespace std::chrono_literals;

struct GuestPort {
    const char* end;   // the host end's name in control requests
    const char* path;  // the device in the guest
    bool usb;          // can be unplugged
};

inline const GuestPort kUart{"uart", "/dev/ttyS1", false};
inline const GuestPort kFtdi{"ftdi", "/dev/ttyUSB0", true};
// The emulated CDC-ACM modem (gadget/), there only while a test plays it;
// its far end is the emulator in this process, not the host.
inline const GuestPort kAcm{"acm", "/dev/ttyACM0", true};

inline std::ostream& operator<<(std::ostream& out, const GuestPort& p) { return out << p.end; }
inline std::string PortName(const ::testing::TestParamInfo<GuestPort>& info) {
    return info.param.end;
}

// Changes to the component under way. Until its flag is true, each test of
// the changed behaviour is skipped, saying what the driver shows now.
inline constexpr bool kBreakIsNoDataByte = true;
inline constexpr bool kCloseDropsDtrRts = true;
inline constexpr bool kOpenChecksTheRate = true;
inline constexpr bool kOpenChecksTheDivisor = true;

// Waits until the device node exists and opens (a re-plugged adapter takes
// a moment to enumerate).
bool WaitForDevice(const std::string& path, std::chrono::milliseconds limit = 30s);

// The rate an 8250's line really runs at for `rate`: baud_base divided by
// the nearest whole divisor (TIOCGSERIAL), whatever TCGETS2 reads back; 0
// where the driver has no baud base.
uint32_t UartLineRate(int fd, uint32_t rate);

// Resident memory of this process in kB (VmRSS).
long ResidentKb();

// Asks the host to send `count` pattern bytes starting at `from`, and pumps
// the component until they have all come; true when they came in order.
::testing::AssertionResult ReceiveFromHost(comm::TComm& comm, comm::testing::EventLog& log,
                                           const GuestPort& port, size_t count, size_t from);
// Queues `count` pattern bytes, `chunk` bytes per write request, and asks
// the host whether it got exactly those.
::testing::AssertionResult SendToHost(comm::TComm& comm, const GuestPort& port, size_t count,
                                      size_t from, size_t chunk);
// Pumps until nothing has come for `window` (a stale tail from the host
// after a re-plug); false if the line never went quiet.
bool PumpUntilQuiet(comm::TComm& comm, comm::testing::EventLog& log,
                    std::chrono::milliseconds window);

}  // namespace quill::realdrv
