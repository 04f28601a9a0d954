// The port-setting lists map their indexes to what each item sets.
#include "app/port/port_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace quill::app {
namespace {

TEST(PortSettings, IndexesMapByTheirTables) {
    EXPECT_EQ(PortList().At(0), "COM1");
    EXPECT_EQ(PortList().At(47), "COM48");
    // At yields an empty result outside the list: index 0 is COM1, so 47 (COM48) is the last, and
    // both -1 and 48 fall off the ends.
    EXPECT_FALSE(PortList().At(-1));
    EXPECT_FALSE(PortList().At(48));
    // Spot checks along the rate table from its first index to its last, 32; 33 lies past the end.
    const std::pair<int, uint32_t> rates[] = {{0, 75},     {2, 134},    {14, 5700},   {17, 11400},
                                              {19, 16550}, {21, 22800}, {32, 1024000}};
    for (auto [index, rate] : rates) EXPECT_EQ(BaudRateList().At(index), rate);
    EXPECT_FALSE(BaudRateList().At(33));
    const std::pair<int, comm::TParity> parities[] = {{0, comm::TParity::None},
                                                      {1, comm::TParity::Even},
                                                      {2, comm::TParity::Odd},
                                                      {3, comm::TParity::Mark},
                                                      {4, comm::TParity::Space}};
    for (auto [index, parity] : parities) {
        EXPECT_EQ(ParityList().At(index)->parity, parity);
        // Parity checking is on for every entry but None at index 0.
        EXPECT_EQ(ParityList().At(index)->check, index != 0);
    }
    EXPECT_EQ(ByteSizeList().At(1)->size, comm::TByteSize::_5);
    EXPECT_EQ(ByteSizeList().At(4)->size, comm::TByteSize::_8);
    // Index 0 of the byte sizes carries a refusal text instead of a size; 1 gives 5 bits and 4
    // gives 8.
    EXPECT_FALSE(ByteSizeList().At(0)->refusal.isEmpty());
    EXPECT_FALSE(ByteSizeList().At(-1));
    EXPECT_EQ(StopBitsList().At(1), comm::TStopBits::_1_5);
}

}  // namespace
}  // namespace quill::app
