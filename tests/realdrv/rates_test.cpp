// Every rate of the baud-rate list on each driver, through the port layer:
// what TCSETS2 answers and what TCGETS2 reads back. Each row is printed as
// "REALDRV-TABLE" for the host to collect.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/port/baud_rates.h"
#include "comm/line_settings.h"
#include "comm/posix_port.h"
#include "comm/termios2_linux.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

using comm::IoStatus;

const char* StatusName(IoStatus s) {
    switch (s) {
        case IoStatus::Ok:
            return "ok";
        case IoStatus::NotSupported:
            return "refused";
        default:
            return "failed";
    }
}

struct RateOutcome {
    IoStatus status;
    uint32_t readBack;
};

class RatesTest : public ::testing::Test {
protected:
    std::unique_ptr<comm::PortDevice> Open(const GuestPort& port) {
        comm::OpenError error;
        auto device = opener_.Open(port.path, error);
        EXPECT_EQ(error, comm::OpenError::None) << port.path;
        return device;
    }

    // Sets `before` as the component does, then asks for `rate`.
    static RateOutcome Try(comm::PortDevice& device, uint32_t before, uint32_t rate) {
        comm::LineConfig config;
        config.BaudRate = before;
        device.ApplyLine(config);
        config.BaudRate = rate;
        RateOutcome out{comm::WriteTermios(device.PollFd(), comm::TermiosFromConfig(config)), 0};
        comm::TermiosBits bits;
        EXPECT_EQ(comm::ReadTermios(device.PollFd(), bits), IoStatus::Ok);
        out.readBack = bits.ospeed;
        return out;
    }

    comm::PosixPortOpener opener_;
};

TEST_F(RatesTest, EveryListedRateOnTheUartIsTakenUpToItsBaseRateElseTheOldOneStays) {
    auto device = Open(kUart);
    ASSERT_TRUE(device);
    for (const uint32_t rate : app::kBaudRates) {
        SCOPED_TRACE(rate);
        const RateOutcome out = Try(*device, 9600, rate);
        const uint32_t line = UartLineRate(device->PollFd(), out.readBack);
        std::printf("REALDRV-TABLE uart %u %s read-back %u line %u\n", rate, StatusName(out.status),
                    out.readBack, line);
        // The driver never refuses: out of range it silently keeps the old rate.
        EXPECT_EQ(out.status, IoStatus::Ok);
        EXPECT_EQ(out.readBack, rate <= 115200 ? rate : 9600u);
    }
    // What stays is whatever was set before, not a fixed fallback.
    EXPECT_EQ(Try(*device, 57600, 256000).readBack, 57600u);
}

TEST_F(RatesTest, EveryListedRateOnTheFtdiAdapter) {
    auto device = Open(kFtdi);
    ASSERT_TRUE(device);
    for (const uint32_t rate : app::kBaudRates) {
        SCOPED_TRACE(rate);
        const RateOutcome out = Try(*device, 9600, rate);
        std::printf("REALDRV-TABLE ftdi %u %s read-back %u\n", rate, StatusName(out.status),
                    out.readBack);
        EXPECT_EQ(out.status, IoStatus::Ok);
        EXPECT_EQ(out.readBack, rate);
    }
}

// TIOCGSERIAL on each driver: what the open's divisor check goes by.
TEST_F(RatesTest, WhatEachDriverSaysOfItsBaseRate) {
    for (const GuestPort& port : {kUart, kFtdi}) {
        auto device = Open(port);
        ASSERT_TRUE(device);
        comm::SerialInfo info;
        const IoStatus status = comm::ReadSerialInfo(device->PollFd(), info);
        std::printf("REALDRV-TABLE %s TIOCGSERIAL %s type %d baud_base %u uart-driver %d\n",
                    port.end, StatusName(status), info.type, info.baseRate, info.uartDriver);
        EXPECT_EQ(status, IoStatus::Ok) << port.end;
    }
}

}  // namespace
}  // namespace quill::realdrv
