// The component on each emulated chip, seen from the device: opening and
// closing, holding the device alone, DTR and RTS, data both ways, and what
// each setting puts on the wire.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "tests/realdrv/gadget_chips.h"

namespace quill::realdrv {
namespace {

using comm::TByteSize;
using comm::TParity;
using comm::TStopBits;
using comm::testing::Eventually;
using comm::testing::OpenFailure;
using gadget::LineCoding;
using gadget::WireParity;
using gadget::WireStopBits;

template <class Chip>
class GadgetWireTest : public GadgetTest<Chip> {};
TYPED_TEST_SUITE(GadgetWireTest, GadgetChips, ChipNames);

TYPED_TEST(GadgetWireTest, OpenRaisesDtrAndRtsAndCloseDropsThem) {
    auto& device = this->Device();
    ASSERT_EQ(OpenFailure(this->comm), "");
    EXPECT_TRUE(Eventually([&] { return device.Host().dtr && device.Host().rts; }));
    this->comm.ClosePort();
    EXPECT_TRUE(Eventually([&] { return !device.Host().dtr && !device.Host().rts; }));
}

TYPED_TEST(GadgetWireTest, DtrAndRtsSettingsReachTheDevice) {
    struct Case {
        comm::TDtrControl dtr;
        comm::TRtsControl rts;
        bool dtrOn;
        bool rtsOn;
    };
    const Case cases[] = {
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsDisable, false, false},
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsDisable, true, false},
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsEnable, false, true},
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsEnable, true, true},
    };
    auto& device = this->Device();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dtr " << c.dtrOn << " rts " << c.rtsOn);
        this->comm.SetDtrControl(c.dtr);
        this->comm.SetRtsControl(c.rts);
        ASSERT_EQ(OpenFailure(this->comm), "");
        EXPECT_TRUE(Eventually([&] {
            const auto host = device.Host();
            return host.dtr == c.dtrOn && host.rts == c.rtsOn;
        }));
        this->comm.ClosePort();
    }
}

// A second opener is refused while the port is open, and takes nothing
// from it; once it is closed, the port is the second opener's.
TYPED_TEST(GadgetWireTest, TheDeviceIsHeldExclusively) {
    ASSERT_EQ(OpenFailure(this->comm), "");
    comm::TComm second;
    second.SetCommName(this->comm.CommName());
    EXPECT_EQ(OpenFailure(second), "Error opening serial port");
    EXPECT_TRUE(this->ComponentToDevice(100, 3));
    EXPECT_TRUE(this->DeviceToComponent(100, 7));
    this->comm.ClosePort();
    EXPECT_EQ(OpenFailure(second), "");
    EXPECT_EQ(OpenFailure(this->comm), "Error opening serial port");
}

// Sizes around the 512-byte packet, and a run of many packets.
TYPED_TEST(GadgetWireTest, DataGoesBothWaysWholeAndInOrder) {
    ASSERT_EQ(OpenFailure(this->comm), "");
    for (const size_t size : {1, 511, 512, 513, 65536}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        EXPECT_TRUE(this->DeviceToComponent(size, 3));
        EXPECT_TRUE(this->ComponentToDevice(size, 5));
    }
}

// What each setting is on the wire. The 5-bit 1.5 setting is CSTOPB, as
// on a UART: cdc_acm, ch341 and cp210x send it as 2 stop bits, pl2303 as
// 1.5; with more data bits the component refuses 1.5. The rates are ones
// the ch341 divisor makes exactly and a CP2102 keeps.
struct Bits {
    TByteSize size;
    uint8_t wire;
};
struct Parity {
    TParity parity;
    WireParity wire;
};
struct Stop {
    TStopBits stop;
    WireStopBits wire;
};
constexpr Bits kBits[] = {
    {TByteSize::_5, 5}, {TByteSize::_6, 6}, {TByteSize::_7, 7}, {TByteSize::_8, 8}};
constexpr Parity kParities[] = {{TParity::None, WireParity::None},
                                {TParity::Odd, WireParity::Odd},
                                {TParity::Even, WireParity::Even},
                                {TParity::Mark, WireParity::Mark},
                                {TParity::Space, WireParity::Space}};
constexpr Stop kStops[] = {{TStopBits::_1, WireStopBits::One},
                           {TStopBits::_1_5, WireStopBits::Two},
                           {TStopBits::_2, WireStopBits::Two}};
// pl2303 waits 2 s on every close at 1200 baud or less (its drain delay),
// and every row closes the port: the rates stay above that.
constexpr uint32_t kRates[] = {250000, 1000000};

// pl2303 asks for 1.5 stop bits where 5 data bits take two, as a UART does.
template <class Chip>
WireStopBits StopOnWire(WireStopBits asked, uint8_t dataBits) {
    if constexpr (std::is_same_v<Chip, gadget::Pl2303Chip>) {
        if (dataBits == 5 && asked == WireStopBits::Two) return WireStopBits::OneAndHalf;
    }
    return asked;
}

TYPED_TEST(GadgetWireTest, EverySettingReachesTheDeviceAsItsLineCoding) {
    auto& port = this->comm;
    auto& device = this->Device();
    size_t row = 0;
    for (const Bits& bits : kBits) {
        for (const Parity& parity : kParities) {
            for (const Stop& stop : kStops) {
                const uint32_t rate = kRates[row++ % std::size(kRates)];
                SCOPED_TRACE(testing::Message()
                             << "bits " << int(bits.wire) << " parity " << int(parity.parity)
                             << " stop " << int(stop.stop) << " rate " << rate);
                port.SetByteSize(bits.size);
                port.SetParity(parity.parity);
                port.SetStopBits(stop.stop);
                port.SetBaudRate(rate);
                const std::string failure = OpenFailure(port);
                if (stop.stop == TStopBits::_1_5 && bits.size != TByteSize::_5) {
                    EXPECT_NE(failure, "");
                    port.ClosePort();
                    continue;
                }
                ASSERT_EQ(failure, "");
                const LineCoding expected{rate, StopOnWire<TypeParam>(stop.wire, bits.wire),
                                          parity.wire, bits.wire};
                EXPECT_TRUE(Eventually([&] { return device.Host().coding == expected; }));
                port.ClosePort();
            }
        }
    }
}

}  // namespace
}  // namespace quill::realdrv
