// The PORT argument: which COM name a device path gets.
#include "app/program/start_args.h"

#include <gtest/gtest.h>

namespace quill::app {
namespace {

// The machine the cases run against: COM1 a by-id link, COM3 a node, COM4 a
// directory entry leading nowhere.
const std::map<int, std::string> kPorts = {
    {1, "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"},
    {3, "/dev/ttyACM0"},
    {4, "/home/u/gone"},
};

// Resolves a path the way the fixture machine would: COM1's by-id link and /tmp/link-to-acm reach
// the nodes they point to, each node maps to itself, and any path not in the table gives an empty
// string.
std::string Canonical(const std::string& path) {
    static const std::map<std::string, std::string> files = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"/tmp/link-to-acm", "/dev/ttyACM0"},
    };
    const auto found = files.find(path);
    return found == files.end() ? std::string() : found->second;
}

// One row of the table: the PORT text, then either the choice expected or the text the error must
// begin with; a null error selects the success branch.
struct PortCase {
    const char* label;
    const char* text;
    PortChoice chosen;  // when error is null
    const char* error;  // the start of the complaint
    // Lets gtest name a failing row by its label alone instead of printing the struct's bytes.
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.label; }
};

class ChoosePortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(ChoosePortTest, NamesTheDeviceOnce) {
    const PortCase& c = GetParam();
    const auto choice = ChoosePort(c.text, kPorts, Canonical);
    if (c.error) {
        ASSERT_TRUE(std::holds_alternative<std::string>(choice));
        // rfind(prefix, 0) is 0 only when the message begins with c.error, so whatever follows the
        // prefix may vary.
        EXPECT_EQ(std::get<std::string>(choice).rfind(c.error, 0), 0u)
            << std::get<std::string>(choice);
    } else {
        // The streamed text runs only when the assertion fails, which is when choice holds the
        // error string, so it shows what ChoosePort refused.
        ASSERT_TRUE(std::holds_alternative<PortChoice>(choice)) << std::get<std::string>(choice);
        EXPECT_EQ(std::get<PortChoice>(choice), c.chosen);
    }
}

// Worked rows: /dev/ttyUSB0 gets COM1 because COM1's by-id link resolves to it; /tmp/link-to-acm
// resolves to /dev/ttyACM0, which is COM3's node; /dev/pts/7 matches no entry, so it gets COM2,
// the lowest number absent from kPorts, and its path is carried in the choice.
INSTANTIATE_TEST_SUITE_P(
    Ports, ChoosePortTest,
    ::testing::Values(
        PortCase{"ComName", "COM3", {3, ""}, nullptr},
        PortCase{"ComNameAnyCase", "com1", {1, ""}, nullptr},
        PortCase{"NodeBehindAByIdLink", "/dev/ttyUSB0", {1, ""}, nullptr},
        PortCase{"LinkToANamedNode", "/tmp/link-to-acm", {3, ""}, nullptr},
        PortCase{"UnnamedDeviceTakesTheFirstFreeName", "/dev/pts/7", {2, "/dev/pts/7"}, nullptr},
        PortCase{"ComNameLeadingNowhere", "COM2", {}, "COM2 leads to no device"},
        PortCase{"EntryLeadingNowhere", "COM4", {}, "COM4 leads to no device"},
        PortCase{"BeyondTheList", "COM49", {}, "takes COM1 to COM48"},
        PortCase{"LeadingZero", "COM01", {}, "takes COM1 to COM48"},
        PortCase{"NotAName", "ttyUSB0", {}, "takes COM1 to COM48"},
        PortCase{"MissingPath", "/dev/ttyUSB9", {}, "'/dev/ttyUSB9' does not exist"}),
    [](const auto& p) { return std::string(p.param.label); });

// All 48 numbers are filled and all point at /dev/ttyUSB0, so /dev/pts/7 matches none and no free
// number remains; the text is searched anywhere in the message, not only at its start.
TEST(ChoosePortTest, AllNamesTakenLeavesAnUnnamedDeviceWithout) {
    std::map<int, std::string> ports;
    for (int n = 1; n <= 48; ++n) ports[n] = "/dev/ttyUSB0";
    const auto choice = ChoosePort("/dev/pts/7", ports, Canonical);
    ASSERT_TRUE(std::holds_alternative<std::string>(choice));
    EXPECT_NE(std::get<std::string>(choice).find("COM1 to COM48 are all taken"), std::string::npos);
}

struct ValueCase {
    const char* text;
    std::optional<uint32_t> rate;
};

// Only decimal digits with a value from 1 to 4294967295, the largest uint32_t, are read; zero, one
// past the top, a sign, a fraction, empty text and a leading space each give nullopt.
TEST(StartValuesTest, RatesArePositiveWholeNumbersThatFit) {
    const ValueCase cases[] = {{"1", 1},
                               {"921600", 921600},
                               {"4294967295", 4294967295u},
                               {"0", std::nullopt},
                               {"4294967296", std::nullopt},
                               {"-9600", std::nullopt},
                               {"9600.0", std::nullopt},
                               {"", std::nullopt},
                               {" 9600", std::nullopt}};
    for (const ValueCase& c : cases) EXPECT_EQ(ReadRate(c.text), c.rate) << c.text;
}

// Each reader takes the exact word for its setting: Space but not the letter n, 5 data bits but
// not 9, 1.5 stop bits but not 1.0.
TEST(StartValuesTest, SettingsTakeTheirWords) {
    EXPECT_EQ(ReadParity("Space"), comm::TParity::Space);
    EXPECT_EQ(ReadParity("n"), std::nullopt);
    EXPECT_EQ(ReadDataBits("5"), comm::TByteSize::_5);
    EXPECT_EQ(ReadDataBits("9"), std::nullopt);
    EXPECT_EQ(ReadStopBits("1.5"), comm::TStopBits::_1_5);
    EXPECT_EQ(ReadStopBits("1.0"), std::nullopt);
}

}  // namespace
}  // namespace quill::app
