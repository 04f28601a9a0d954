// The component on cdc_acm, seen from the emulated device: opening and
// closing, DTR and RTS, data both ways, and the line coding each setting
// puts on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/realdrv/acm_fixture.h"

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

// Eventually is used because the control request reaches the device some time after the open or
// close returns.
TEST_F(AcmTest, OpenRaisesDtrAndRtsAndCloseDropsThem) {
    ASSERT_EQ(OpenFailure(comm), "");
    EXPECT_TRUE(Eventually([&] { return Device().Host().dtr && Device().Host().rts; }));
    comm.ClosePort();
    EXPECT_TRUE(Eventually([&] { return !Device().Host().dtr && !Device().Host().rts; }));
}

TEST_F(AcmTest, DtrAndRtsSettingsReachTheDevice) {
    struct Case {
        comm::TDtrControl dtr;
        comm::TRtsControl rts;
        bool dtrOn;
        bool rtsOn;
    };
    // Each case sets the controls while the port is closed, and the loop closes the port after
    // checking, so every case opens afresh.
    const Case cases[] = {
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsDisable, false, false},
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsDisable, true, false},
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsEnable, false, true},
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsEnable, true, true},
    };
    for (const auto& c : cases) {
        // This tags a failure with the case that caused it.
        SCOPED_TRACE(testing::Message() << "dtr " << c.dtrOn << " rts " << c.rtsOn);
        comm.SetDtrControl(c.dtr);
        comm.SetRtsControl(c.rts);
        // The check runs only after opening, so it covers what the open puts on the wire.
        ASSERT_EQ(OpenFailure(comm), "");
        EXPECT_TRUE(Eventually([&] {
            const auto host = Device().Host();
            return host.dtr == c.dtrOn && host.rts == c.rtsOn;
        }));
        comm.ClosePort();
    }
}

// Sizes around the 512-byte packet, and a run of many packets.
class AcmDataTest : public AcmTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(AcmDataTest, DataGoesBothWaysWholeAndInOrder) {
    ASSERT_EQ(OpenFailure(comm), "");
    // The two directions start at different values, 3 and 5.
    EXPECT_TRUE(DeviceToComponent(GetParam(), 3));
    EXPECT_TRUE(ComponentToDevice(GetParam(), 5));
}

// Sizes 511, 512 and 513 sit around one 512-byte packet, and 65536 spans many packets.
INSTANTIATE_TEST_SUITE_P(Sizes, AcmDataTest, ::testing::Values(1, 511, 512, 513, 65536));

// What each setting is on the wire. cdc_acm has no 1.5 stop bits: it
// sends CSTOPB as 2, so the 5-bit 1.5 setting (CSTOPB on a UART) reaches
// the device as 2, and with more data bits the component refuses the line.
struct Bits {
    TByteSize size;
    // The data-bit count as the line coding carries it, equal to the setting's number.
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
// Each TByteSize maps to its plain bit count.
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
// The rates are shared out over the combinations rather than crossed with them.
constexpr uint32_t kRates[] = {300, 9600, 115200, 250000, 921600};

TEST_F(AcmTest, EverySettingReachesTheDeviceAsItsLineCoding) {
    // The 4 × 5 × 3 = 60 combinations take the rates in turn, so each rate is used 12 times. Row 0
    // uses 300, row 4 uses 921600 and row 5 starts again at 300.
    size_t row = 0;
    for (const Bits& bits : kBits) {
        for (const Parity& parity : kParities) {
            for (const Stop& stop : kStops) {
                const uint32_t rate = kRates[row++ % std::size(kRates)];
                SCOPED_TRACE(testing::Message()
                             << "bits " << int(bits.wire) << " parity " << int(parity.parity)
                             << " stop " << int(stop.stop) << " rate " << rate);
                comm.SetByteSize(bits.size);
                comm.SetParity(parity.parity);
                comm.SetStopBits(stop.stop);
                comm.SetBaudRate(rate);
                const std::string failure = OpenFailure(comm);
                // 1.5 stop bits with 6, 7 or 8 data bits must fail to open. ClosePort still runs
                // before the next combination is set.
                if (stop.stop == TStopBits::_1_5 && bits.size != TByteSize::_5) {
                    EXPECT_NE(failure, "");
                    comm.ClosePort();
                    continue;
                }
                ASSERT_EQ(failure, "");
                // The expected coding is built from the wire column of each table, with fields in
                // the order rate, stop bits, parity, data bits.
                const LineCoding expected{rate, stop.wire, parity.wire, bits.wire};
                // This waits because the device receives the line coding some time after the open
                // succeeds.
                EXPECT_TRUE(Eventually([&] { return Device().Host().coding == expected; }));
                comm.ClosePort();
            }
        }
    }
}

}  // namespace
}  // namespace quill::realdrv
