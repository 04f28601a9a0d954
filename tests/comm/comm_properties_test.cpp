// Published properties: defaults and what a write does while open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"

namespace quill::comm {
namespace {

// Defaults are read without opening, so the opener gets no device.
TEST(CommPropertiesTest, DefaultsAreThePublishedOnes) {
    const TComm comm(std::make_unique<FakeOpener>(nullptr));
    struct Case {
        const char* name;
        // Each value is widened to uint64_t, so bools, enums and numbers share one table, and
        // enums are cast explicitly on both sides.
        uint64_t actual, expected;
    };
    const std::vector<Case> cases = {
        {"BaudRate", comm.BaudRate(), 9600},
        {"ParityCheck", comm.ParityCheck(), false},
        {"Outx_CtsFlow", comm.Outx_CtsFlow(), false},
        {"Outx_DsrFlow", comm.Outx_DsrFlow(), false},
        {"DtrControl", static_cast<uint64_t>(comm.DtrControl()), uint64_t(TDtrControl::DtrEnable)},
        {"DsrSensitivity", comm.DsrSensitivity(), false},
        {"TxContinueOnXoff", comm.TxContinueOnXoff(), true},
        {"Outx_XonXoffFlow", comm.Outx_XonXoffFlow(), false},
        {"Inx_XonXoffFlow", comm.Inx_XonXoffFlow(), false},
        {"ReplaceWhenParityError", comm.ReplaceWhenParityError(), false},
        {"IgnoreNullChar", comm.IgnoreNullChar(), false},
        {"RtsControl", static_cast<uint64_t>(comm.RtsControl()), uint64_t(TRtsControl::RtsEnable)},
        {"XonLimit", comm.XonLimit(), 500},
        {"XoffLimit", comm.XoffLimit(), 500},
        {"ByteSize", static_cast<uint64_t>(comm.ByteSize()), uint64_t(TByteSize::_8)},
        {"Parity", static_cast<uint64_t>(comm.Parity()), uint64_t(TParity::None)},
        {"StopBits", static_cast<uint64_t>(comm.StopBits()), uint64_t(TStopBits::_1)},
        {"XonChar", comm.XonChar(), 0x11},
        {"XoffChar", comm.XoffChar(), 0x13},
        {"ReplacedChar", comm.ReplacedChar(), 0},
        {"ReadIntervalTimeout", comm.ReadIntervalTimeout(), 100},
        {"ReadTotalTimeoutMultiplier", comm.ReadTotalTimeoutMultiplier(), 0},
        {"ReadTotalTimeoutConstant", comm.ReadTotalTimeoutConstant(), 0},
        {"WriteTotalTimeoutMultiplier", comm.WriteTotalTimeoutMultiplier(), 0},
        {"WriteTotalTimeoutConstant", comm.WriteTotalTimeoutConstant(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(comm.CommName(), "COM1");
    EXPECT_FALSE(comm.IsOpen());
}

// Member order matters: device is built before ownedOpener, and the raw opener pointer is taken
// before ownedOpener is moved into comm. After that comm owns the opener, and the pointer stays
// valid only while comm lives. SetUp opens the port, so each test starts with one recorded apply.
class OpenFakeTest : public ::testing::Test {
protected:
    void SetUp() override { comm.OpenPort(); }
    // The number of LineConfig applications the device has recorded.
    size_t Applies() const { return device->Applied().size(); }

    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    std::unique_ptr<FakeOpener> ownedOpener = std::make_unique<FakeOpener>(device);
    FakeOpener* opener = ownedOpener.get();
    TComm comm{std::move(ownedOpener)};
};

// The expected config builds up from case to case. After the second case it holds both BaudRate
// 115200 and ByteSize _5, so each apply must carry the whole line, not only the field just
// written.
TEST_F(OpenFakeTest, ALineWriteReappliesEverySettingUnlessTheValueIsUnchanged) {
    struct Case {
        const char* name;
        std::function<void(TComm&)> write;
        std::function<void(LineConfig&)> expect;
    };
    const std::vector<Case> cases = {
        {"BaudRate", [](TComm& c) { c.SetBaudRate(115200); },
         [](LineConfig& l) { l.BaudRate = 115200; }},
        {"ByteSize", [](TComm& c) { c.SetByteSize(TByteSize::_5); },
         [](LineConfig& l) { l.ByteSize = TByteSize::_5; }},
        {"RtsControl", [](TComm& c) { c.SetRtsControl(TRtsControl::RtsTransmissionAvailable); },
         [](LineConfig& l) { l.RtsControl = TRtsControl::RtsTransmissionAvailable; }},
        {"Outx_XonXoffFlow", [](TComm& c) { c.SetOutx_XonXoffFlow(true); },
         [](LineConfig& l) { l.Outx_XonXoffFlow = true; }},
        {"XoffChar", [](TComm& c) { c.SetXoffChar(0x7F); },
         [](LineConfig& l) { l.XoffChar = 0x7F; }},
    };
    LineConfig expected;
    // A default-constructed LineConfig must equal what OpenPort applied.
    ASSERT_EQ(device->Applied().back(), expected);  // OpenPort applied the defaults
    for (const auto& c : cases) {
        const size_t before = Applies();
        c.write(comm);
        c.expect(expected);
        ASSERT_EQ(Applies(), before + 1) << c.name;
        EXPECT_EQ(device->Applied().back(), expected) << c.name;
        // Writing an unchanged value must not reach the device.
        c.write(comm);  // the same value again: no call at all
        EXPECT_EQ(Applies(), before + 1) << c.name;
    }
}

// SetParity only stores the value, and the next apply, here the one triggered by SetParityCheck,
// carries it to the device.
TEST_F(OpenFakeTest, ParityIsStoredOnlyAndGoesWithTheNextApply) {
    const size_t before = Applies();
    comm.SetParity(TParity::Even);
    EXPECT_EQ(Applies(), before);
    EXPECT_EQ(comm.Parity(), TParity::Even);
    comm.SetParityCheck(true);
    ASSERT_EQ(Applies(), before + 1);
    EXPECT_EQ(device->Applied().back().Parity, TParity::Even);
    EXPECT_TRUE(device->Applied().back().ParityCheck);
}

// The opener records each name it was asked to open, so the new name shows only after a close and
// reopen.
TEST_F(OpenFakeTest, ANewNameTakesEffectAtTheNextOpen) {
    comm.SetCommName("COM7");
    EXPECT_EQ(opener->Names(), std::vector<std::string>{"COM1"});
    comm.ClosePort();
    comm.OpenPort();
    EXPECT_EQ(opener->Names(), (std::vector<std::string>{"COM1", "COM7"}));
}

// While the port is closed, setters record nothing on the device; the single apply at open carries
// both stored values.
TEST(CommPropertiesTest, WritesWhileClosedAreAppliedAtOpen) {
    auto device = std::make_shared<FakeDevice>();
    TComm comm(std::make_unique<FakeOpener>(device));
    comm.SetBaudRate(57600);
    comm.SetParity(TParity::Odd);
    EXPECT_TRUE(device->Applied().empty());
    comm.OpenPort();
    ASSERT_EQ(device->Applied().size(), 1u);
    EXPECT_EQ(device->Applied()[0].BaudRate, 57600u);
    EXPECT_EQ(device->Applied()[0].Parity, TParity::Odd);
}

}  // namespace
}  // namespace quill::comm
