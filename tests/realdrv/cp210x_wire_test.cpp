// Which listed rates cp210x (as a CP2102) replaces, and the component's
// answer; the rest of the wire is checked with the other chips in
// gadget_wire_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/port/baud_rates.h"
#include "tests/realdrv/cp210x_fixture.h"

namespace quill::realdrv {
namespace {

using comm::testing::OpenFailure;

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
