// OpenPort reads back what the driver made of the line: a rate or stop
// bits it can't make fail the open instead of leaving the line running at
// something else.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_fake_line.h"
#include "tests/comm/testing_pty_comm.h"

namespace quill::comm {
namespace {

using namespace testing;

TEST(LineCheck, ALineTheDriverCannotMakeFailsTheOpen) {
    struct Case {
        const char* name;
        std::function<void(TComm&)> configure;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"a rate it makes", [](TComm& c) { c.SetBaudRate(115200); }, true},
        {"a rate it replaces", [](TComm& c) { c.SetBaudRate(256000); }, false},
        {"1.5 stop bits with 5 data bits",
         [](TComm& c) {
             c.SetByteSize(TByteSize::_5);
             c.SetStopBits(TStopBits::_1_5);
         },
         true},
        {"1.5 stop bits with 6 data bits",
         [](TComm& c) {
             c.SetByteSize(TByteSize::_6);
             c.SetStopBits(TStopBits::_1_5);
         },
         false},
        {"1.5 stop bits with 8 data bits", [](TComm& c) { c.SetStopBits(TStopBits::_1_5); }, false},
        {"2 stop bits", [](TComm& c) { c.SetStopBits(TStopBits::_2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        // A UART whose clock can't make 256000 runs the line at 9600.
        f.device->SubstituteRate(256000, 9600);
        c.configure(f.comm);
        EXPECT_EQ(OpenFailure(f.comm), c.opens ? "" : "Cannot setup comm buffer");
        EXPECT_EQ(f.comm.IsOpen(), c.opens);
        EXPECT_EQ(f.device->IsHeld(), c.opens);
        if (!c.opens) {
            DrainAll(f.comm);
            EXPECT_TRUE(f.log.Events().empty());  // no thread ever ran
            // A line the driver can make opens at once.
            f.comm.SetBaudRate(9600);
            f.comm.SetStopBits(TStopBits::_1);
            EXPECT_EQ(OpenFailure(f.comm), "");
        }
    }
}

// A pty takes any rate, and always reads back 8 bits without parity
// whatever was asked: neither may stop it from opening.
TEST(LineCheck, APtyOpensWithAnyRateAndFraming) {
    struct Case {
        uint32_t rate;
        TByteSize size;
        TParity parity;
        TStopBits stop;
    };
    const std::vector<Case> cases = {
        {75, TByteSize::_5, TParity::Odd, TStopBits::_1_5},
        {134, TByteSize::_6, TParity::Mark, TStopBits::_2},
        {5700, TByteSize::_7, TParity::Even, TStopBits::_1},
        {16550, TByteSize::_8, TParity::Space, TStopBits::_2},
        {1024000, TByteSize::_8, TParity::None, TStopBits::_1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        PtyComm pty([&](TComm& comm) {
            comm.SetBaudRate(c.rate);
            comm.SetByteSize(c.size);
            comm.SetParityCheck(c.parity != TParity::None);
            comm.SetParity(c.parity);
            comm.SetStopBits(c.stop);
        });
        EXPECT_TRUE(pty.comm.IsOpen());
    }
}

}  // namespace
}  // namespace quill::comm
