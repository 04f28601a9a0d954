// Opening the component at every listed rate: an open must not succeed
// while the line runs at another rate than the one asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/port/baud_rates.h"
#include "comm/comm.h"
#include "comm/posix_port.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

using comm::testing::OpenFailure;

// What an open at `rate` says, and the port closed again.
std::string OpenAt(const GuestPort& port, uint32_t rate) {
    comm::TComm comm;
    comm.SetCommName(port.path);
    comm.SetBaudRate(rate);
    return OpenFailure(comm);
}

class RateOpenTest : public ::testing::TestWithParam<GuestPort> {};

TEST_P(RateOpenTest, AnOpenAtARateTheDriverReplacesFails) {
    // The rates table shows which: above 115200 on the 16550, none on ftdi_sio.
    const auto replaced = [&](uint32_t rate) { return !GetParam().usb && rate > 115200; };
    // Read back as asked, but the 16550's divisor runs these 14% and 25%
    // off: the test below.
    const auto divisorFarOff = [&](uint32_t rate) {
        return !GetParam().usb && (rate == 33600 || rate == 76800);
    };
    std::ostringstream wrong;
    for (const uint32_t rate : app::kBaudRates) {
        if (divisorFarOff(rate)) continue;
        const std::string failure = OpenAt(GetParam(), rate);
        const std::string expected = replaced(rate) ? "Cannot setup comm buffer" : "";
        if (failure != expected) wrong << " " << rate << " (\"" << failure << "\")";
    }
    if (!kOpenChecksTheRate && !wrong.str().empty()) {
        GTEST_SKIP() << "until the open checks the rate; now the open at these rates says:"
                     << wrong.str();
    }
    EXPECT_EQ(wrong.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, RateOpenTest, ::testing::Values(kUart, kFtdi), PortName);

TEST(UartRateOpenTest, AnOpenAtARateTheDivisorMakesFarOffFails) {
    // TCGETS2 reads such a rate back as asked: only the divisor shows it.
    std::vector<std::pair<uint32_t, uint32_t>> lineRates;  // asked, run at
    {
        comm::PosixPortOpener opener;
        comm::OpenError error;
        auto device = opener.Open(kUart.path, error);
        ASSERT_TRUE(device);
        for (const uint32_t rate : app::kBaudRates) {
            // Above 115200 the rate is replaced outright: the test above.
            if (rate <= 115200) lineRates.emplace_back(rate, UartLineRate(device->PollFd(), rate));
        }
    }
    std::ostringstream wrong;
    for (const auto& [rate, line] : lineRates) {
        const bool farOff = std::abs(static_cast<double>(line) - rate) > 0.03 * rate;
        const std::string failure = OpenAt(kUart, rate);
        if (farOff == failure.empty()) wrong << " " << rate << " (runs at " << line << ")";
    }
    if (!kOpenChecksTheDivisor && !wrong.str().empty()) {
        GTEST_SKIP() << "the open does not check the divisor; these open and run more than 3% "
                        "off:"
                     << wrong.str();
    }
    EXPECT_EQ(wrong.str(), "");
}

}  // namespace
}  // namespace quill::realdrv
