/*
 * Table tests for ParseArgs. Each accepted argument list must give no error and exactly the
 * expected mode, port name, directory and three flags. Each refused list must give exactly the
 * expected message. Both tables print and name each instance by its label, so a failure shows as
 * Args/GoodArgsTest.Parses/EqualsForm and the like; labels must therefore be unique and usable as
 * test names.
 */
#include "tools/vport_args.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quill::vport {
namespace {

// Views the literals without copying them; they live in the test's parameter, which outlives the
// ParseArgs call.
std::vector<std::string_view> Args(const std::vector<const char*>& args) {
    return {args.begin(), args.end()};
}

// An argument list that must parse, with every field it must produce. Fields the arguments do not
// set hold the defaults, and the Defaults row pins those: Echo, COM1, an empty dir and all flags
// false.
struct GoodCase {
    const char* label;
    std::vector<const char*> args;
    Mode mode;
    const char* name;
    const char* dir;
    bool quiet;
    bool help;
    bool version;
    // Lets gtest show only the label in failure output instead of the struct's bytes.
    friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.label; }
};

class GoodArgsTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodArgsTest, Parses) {
    const GoodCase& c = GetParam();
    const ParseResult r = ParseArgs(Args(c.args));
    // An assertion, so a parse error stops the test before field checks that would only repeat it.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, c.mode);
    EXPECT_EQ(r.options.name, c.name);
    EXPECT_EQ(r.options.dir, c.dir);
    EXPECT_EQ(r.options.quiet, c.quiet);
    EXPECT_EQ(r.options.help, c.help);
    EXPECT_EQ(r.options.version, c.version);
}

// LowerCaseNameComesBackUpper shows that com3 is stored as COM3. LaterOptionWins shows that a
// repeated option replaces the earlier value instead of being refused. Help and Version each set
// only their own flag and leave every other field at its default.
INSTANTIATE_TEST_SUITE_P(
    Args, GoodArgsTest,
    ::testing::Values(GoodCase{"Defaults", {}, Mode::Echo, "COM1", "", false, false, false},
                      GoodCase{"EveryOption",
                               {"--mode", "text", "--name", "COM12", "--dir", "/tmp/p", "--quiet"},
                               Mode::Text,
                               "COM12",
                               "/tmp/p",
                               true,
                               false,
                               false},
                      GoodCase{"EqualsForm",
                               {"--mode=wave16", "--name=COM9999", "--dir=/x"},
                               Mode::Wave16,
                               "COM9999",
                               "/x",
                               false,
                               false,
                               false},
                      GoodCase{"LowerCaseNameComesBackUpper",
                               {"--name", "com3"},
                               Mode::Echo,
                               "COM3",
                               "",
                               false,
                               false,
                               false},
                      GoodCase{"LaterOptionWins",
                               {"--mode", "wave8", "--mode", "flood"},
                               Mode::Flood,
                               "COM1",
                               "",
                               false,
                               false,
                               false},
                      GoodCase{"Help", {"--help"}, Mode::Echo, "COM1", "", false, true, false},
                      GoodCase{
                          "Version", {"--version"}, Mode::Echo, "COM1", "", false, false, true}),
    [](const auto& p) { return std::string(p.param.label); });

// An argument list that must be refused, with the whole message expected; the comparison is exact,
// so any change to the wording must change these rows.
struct BadCase {
    const char* label;
    std::vector<const char*> args;
    const char* error;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }
};

class BadArgsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArgsTest, IsRefusedWithReason) {
    EXPECT_EQ(ParseArgs(Args(GetParam().args)).error, GetParam().error);
}

// EmptyMode and EmptyDir differ: an empty mode value is checked as a mode name and shown as '',
// while an empty dir counts as no value. A name must be COM followed by 1 to 9999 without a
// leading zero, so COM0, COM01, COM10000, COMx, COM and ../COM1 all fail. BadAfterGood shows that
// valid earlier options do not hide a later bad one, and -m shows that short options are not
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Args, BadArgsTest,
    ::testing::Values(
        BadCase{"MissingValue", {"--mode"}, "option '--mode' needs a value"},
        BadCase{"UnknownMode",
                {"--mode", "sine"},
                "unknown mode 'sine'; choose echo, wave16, wave8, text or flood"},
        BadCase{
            "EmptyMode", {"--mode="}, "unknown mode ''; choose echo, wave16, wave8, text or flood"},
        BadCase{"EmptyDir", {"--dir="}, "option '--dir' needs a value"},
        BadCase{
            "ComZero", {"--name", "COM0"}, "port name 'COM0' is not COMn with n from 1 to 9999"},
        BadCase{"LeadingZero",
                {"--name", "COM01"},
                "port name 'COM01' is not COMn with n from 1 to 9999"},
        BadCase{"TooLarge",
                {"--name", "COM10000"},
                "port name 'COM10000' is not COMn with n from 1 to 9999"},
        BadCase{
            "NotANumber", {"--name", "COMx"}, "port name 'COMx' is not COMn with n from 1 to 9999"},
        BadCase{"PathAsName",
                {"--name", "../COM1"},
                "port name '../COM1' is not COMn with n from 1 to 9999"},
        BadCase{"ValueOnFlag", {"--quiet=yes"}, "option '--quiet' takes no value"},
        BadCase{"ValueOnVersion", {"--version=1"}, "option '--version' takes no value"},
        BadCase{"UnknownOption", {"--verbose"}, "unknown option '--verbose'"},
        BadCase{"ShortOption", {"-m", "echo"}, "unknown option '-m'"},
        BadCase{"StrayArgument", {"COM1"}, "unexpected argument 'COM1'"},
        BadCase{"BadAfterGood",
                {"--mode", "echo", "--name", "COM"},
                "port name 'COM' is not COMn with n from 1 to 9999"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::vport
