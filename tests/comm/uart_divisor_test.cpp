// The divisor check on the rates of the list: an 8250 at base 115200 reads
// 33600 and 76800 back as asked while running them 14% and 25% off.
#include "comm/uart_divisor.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill::comm {
namespace {

// Field values as the table below uses them: type 4 with the flag set is judged, type 0 or a
// cleared flag is not.
constexpr SerialInfo kUart{4, 115200, true};  // PORT_16550A on ttyS

TEST(UartDivisor, TheLineRunsAtTheBaseOverTheNearestWholeDivisor) {
    struct Case {
        uint32_t base;
        uint32_t rate;
        uint32_t line;
    };
    // Traces: 115200 / 33600 ≈ 3.43 rounds to 3, giving 38400; 76800 gives 1.5, rounded to 2,
    // giving 57600; 660 gives 174.5, rounded to 175, giving 658; a rate above the base, a zero
    // rate or a zero base give 0.
    const std::vector<Case> cases = {
        {115200, 9600, 9600},         {115200, 33600, 38400}, {115200, 76800, 57600},
        {115200, 56000, 57600},       {115200, 660, 658},     {115200, 110, 110},
        {115200, 115200, 115200},     {115200, 256000, 0},    {115200, 0, 0},
        {24000000, 1024000, 1043478}, {0, 9600, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DivisorLineRate(c.base, c.rate), c.line) << c.base << " " << c.rate;
    }
}

TEST(UartDivisor, OnlyAPlain16x50OnTheUartDriverIsJudged) {
    struct Case {
        const char* name;
        SerialInfo info;
        uint32_t rate;
        bool makes;
    };
    // 56000 runs at 57600, about 2.9% off, and passes, while 14% and 25% fail; types 4 and 2 with
    // the flag set are judged, and every other type, a cleared flag, a zero base or a rate above
    // the base passes.
    const std::vector<Case> cases = {
        {"exact", kUart, 38400, true},
        {"2.9% off", kUart, 56000, true},
        {"14% off", kUart, 33600, false},
        {"25% off", kUart, 76800, false},
        {"above the base: left to the read-back", kUart, 128000, true},
        {"no rate", kUart, 0, true},
        {"16450", {2, 115200, true}, 33600, false},
        {"no base rate", {4, 0, true}, 33600, true},
        {"unknown type (ftdi_sio)", {0, 24000000, false}, 33600, true},
        {"16550A on a USB adapter", {4, 9600, false}, 7200, true},
        {"16C950 on the UART driver", {10, 115200, true}, 33600, true},
    };
    for (const auto& c : cases) {
        // The case name identifies a failing row.
        EXPECT_EQ(DivisorMakesRate(c.info, c.rate), c.makes) << c.name;
    }
}

}  // namespace
}  // namespace quill::comm
