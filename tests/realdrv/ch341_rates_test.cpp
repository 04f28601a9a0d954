// The rate the CH341 really runs at for each asked rate. ch341 keeps the
// asked rate in termios while the chip's prescaler and divisor make a near
// one (48 MHz / 2^n / divisor, at most 3 MHz), so the component, which has
// no divisor to check here (no baud base), opens at every one of them.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/ch341_fixture.h"

namespace quill::realdrv {
namespace {

using comm::testing::Eventually;
using comm::testing::OpenFailure;

struct RateCase {
    uint32_t asked;
    uint32_t line;  // what the device's registers give
};
constexpr RateCase kRates[] = {
    {50, 50},         {300, 300},         {1200, 1202},       {9600, 9615},
    {19200, 19231},   {76800, 76923},     {115200, 115385},   {250000, 250000},
    {921600, 923077}, {3000000, 3000000}, {4000000, 3000000},
};

TEST_F(Ch341Test, EachRateReachesTheDeviceAsItsDivisorMakesIt) {
    for (const RateCase& c : kRates) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked);
        comm.SetBaudRate(c.asked);
        ASSERT_EQ(OpenFailure(comm), "");
        uint32_t line = 0;
        EXPECT_TRUE(Eventually([&] {
            const auto coding = Device().Host().coding;
            line = coding ? coding->rate : 0;
            return line == c.line;
        })) << "the device runs at "
            << line;
        std::printf("REALDRV-TABLE ch341 %u ok line %u\n", c.asked, line);
        comm.ClosePort();
    }
}

}  // namespace
}  // namespace quill::realdrv
