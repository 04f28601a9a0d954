// The port list of --list: each port's state, the rows of a tree laid out
// like sysfs, /dev and /proc, and the lines they make.
#include "app/port/port_listing.h"

#include <gtest/gtest.h>

#include "tests/app/port/fake_proc.h"
#include "tests/app/port/fake_sys.h"

namespace quill::app::testing {
namespace {

TEST(PortListing, StateSaysWhyAPortCannotBeOpened) {
    struct Case {
        std::optional<MissingAccess> access;
        std::optional<Holder> holder;
        const char* state;
    } cases[] = {
        {std::nullopt, std::nullopt, "free"},
        {std::nullopt, Holder{4321, "minicom"}, "in use by minicom (pid 4321)"},
        {MissingAccess{true, "dialout"}, std::nullopt, "no permission (group dialout)"},
        // Without access it cannot be had even once the holder lets go.
        {MissingAccess{true, "uucp"}, Holder{4321, "minicom"}, "no permission (group uucp)"},
        {MissingAccess{true, ""}, std::nullopt, "no permission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        PortFacts facts;
        facts.access = c.access;
        facts.holder = c.holder;
        EXPECT_EQ(PortState(facts), c.state);
    }
}

TEST(PortListing, OneLinePerPortThatLeadsSomewhereInComOrder) {
    const FakeSys sys;
    FakeProc proc(sys.Root() / "proc");
    proc.Process(100, "picocom", {sys.Dev("ttyACM0")});
    const std::map<int, std::string> ports = {
        {4, sys.Dev("ttyS0")},
        {1, sys.Dev("ttyUSB0")},
        {2, (sys.Root() / "dev/serial/by-id/usb-Arduino_Uno_12-if00").string()},
        {3, sys.Dev("ttyUSB7")},  // a link left behind by an adapter pulled out
    };
    const std::vector<PortRow> rows =
        PortRows(ports, ReadProc(proc.Root().string(), 1), sys.Paths(proc.Root().string()));
    const std::string dev = sys.Dev("");
    const std::vector<std::string> expected = {
        "COM1  " + dev + "ttyUSB0  ftdi_sio  -                        free",
        "COM2  " + dev + "ttyACM0  cdc_acm   usb-Arduino_Uno_12-if00  in use by picocom (pid 100)",
        "COM4  " + dev + "ttyS0    serial    -                        free",
    };
    EXPECT_EQ(FormatPortRows(rows), expected);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].note, "in use by picocom (pid 100).");
    EXPECT_EQ(rows[0].note, "");
}

}  // namespace
}  // namespace quill::app::testing
