// The component on cp210x (as a CP2102), seen from the emulated device:
// opening and closing, data both ways, what each setting puts on the wire
// and which listed rates the driver replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/baud_rates.h"
#include "tests/realdrv/cp210x_fixture.h"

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

TEST_F(Cp210xTest, OpenRaisesDtrAndRtsAndCloseDropsThem) {
    ASSERT_EQ(OpenFailure(comm), "");
    EXPECT_TRUE(Eventually([&] { return Device().Host().dtr && Device().Host().rts; }));
    comm.ClosePort();
    EXPECT_TRUE(Eventually([&] { return !Device().Host().dtr && !Device().Host().rts; }));
}

// Sizes around the 512-byte packet, and a run of many packets.
class Cp210xDataTest : public Cp210xTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(Cp210xDataTest, DataGoesBothWaysWholeAndInOrder) {
    ASSERT_EQ(OpenFailure(comm), "");
    EXPECT_TRUE(DeviceToComponent(GetParam(), 3));
    EXPECT_TRUE(ComponentToDevice(GetParam(), 5));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Cp210xDataTest, ::testing::Values(1, 512, 513, 65536));

// cp210x sends CSTOPB as 2 stop bits, so the 5-bit 1.5 setting reaches the
// device as 2; with more data bits the component refuses the line.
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
// Rates a CP2102 keeps as asked.
constexpr uint32_t kRates[] = {300, 9600, 115200, 250000, 921600};

TEST_F(Cp210xTest, EverySettingReachesTheDeviceAsItsLineControl) {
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
                if (stop.stop == TStopBits::_1_5 && bits.size != TByteSize::_5) {
                    EXPECT_NE(failure, "");
                    comm.ClosePort();
                    continue;
                }
                ASSERT_EQ(failure, "");
                const LineCoding expected{rate, stop.wire, parity.wire, bits.wire};
                EXPECT_TRUE(Eventually([&] { return Device().Host().coding == expected; }));
                comm.ClosePort();
            }
        }
    }
}

// A CP2102 runs 300..1000000, and below 1000000 only its own list of
// rates: the driver clamps or rounds the others and writes the rate it
// chose back into termios. Of the listed rates, these are replaced.
constexpr uint32_t kReplaced[] = {75,   110,   134,   150,   220,   330,    660,    900,
                                  5700, 11400, 16550, 22800, 33600, 512000, 1024000};

TEST_F(Cp210xTest, AnOpenAtARateTheDriverReplacesFails) {
    std::ostringstream wrong;
    std::string table;
    for (const uint32_t rate : app::kBaudRates) {
        comm.SetBaudRate(rate);
        const std::string failure = OpenFailure(comm);
        comm.ClosePort();
        const bool replaced = std::ranges::find(kReplaced, rate) != std::end(kReplaced);
        const std::string expected = replaced ? "Cannot setup comm buffer" : "";
        const auto coding = Device().Host().coding;
        const uint32_t set = coding ? coding->rate : 0;
        // What the open says, and for a kept rate what the device was set to.
        if (failure != expected || (!replaced && set != rate)) {
            wrong << " " << rate << " (\"" << failure << "\", device " << set << ")";
        }
        table +=
            " " + std::to_string(rate) + "->" + std::to_string(set) + (failure.empty() ? "" : "!");
    }
    std::printf("REALDRV-TABLE cp210x rates (asked->device, ! failed open):%s\n", table.c_str());
    EXPECT_EQ(wrong.str(), "");
}

}  // namespace
}  // namespace quill::realdrv
