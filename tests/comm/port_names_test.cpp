/*
 * Tests how port names map to devices. A PortTree holds a ports directory's named links and the
 * sysfs tty entries. PortMap numbers the ports, and ResolveName and EntryName turn a name into a
 * device path or into the entry it goes through. ScanPortTree builds the tree from real
 * directories, and PortsDirectoryFrom picks that directory from three environment-style strings.
 */
#include "comm/port_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/comm/testing_temp_dir.h"

namespace quill::comm {
namespace {

namespace fs = std::filesystem;

// A machine with every kind of entry the numbering has to sort out.
PortTree BenchTree() {
    PortTree tree;
    // Only COM plus a number without leading zero claims a number: COM0, COM04 and board claim
    // none. Of COM7 and com7 the upper-case spelling wins, so /dev/ttyUSB70 gets no number.
    tree.entries = {
        {"COM2", "/dev/serial/by-id/usb-board-if00"},
        {"com5", "/dev/pts/7"},
        {"COM7", "/dev/ttyUSB7"},
        {"com7", "/dev/ttyUSB70"},
        {"board", "/dev/ttyACM9"},
        {"COM0", "/dev/zero-port"},
        {"COM04", "/dev/leading-zero"},
    };
    // Each tty is a name, whether a device stands behind it, and a type. Ttys without a device get
    // no number, nor does ttyS1 with type 0; -1 does not drop a tty.
    tree.ttys = {
        {"ttyUSB1", true, -1}, {"ttyS10", true, 4},    {"rfcomm0", true, -1},
        {"ttyS1", true, 0},    {"tty1", false, -1},    {"ttyS0", true, 4},
        {"ttyACM0", true, -1}, {"console", false, -1}, {"ttyAMA0", true, -1},
        {"ttyS3", true, -1},   {"ttyUSB0", true, -1},  {"ptmx", false, -1},
        {"ttyS2", true, 4},    {"tty0", false, -1},    {"ttyprintk", false, -1},
    };
    return tree;
}

TEST(PortMap, DirectoryClaimsItsNumbersAndDevicesFillTheRestInFamilyOrder) {
    // Numbers 2, 5 and 7 come from the directory. The rest, from 1 up, go to devices family by
    // family (ttyS, ttyUSB, ttyACM, rfcomm, ttyAMA) and numerically within a family, so ttyS10
    // follows ttyS3 and takes 6.
    const std::map<int, std::string> expected = {
        {1, "/dev/ttyS0"},    {2, "/dev/serial/by-id/usb-board-if00"},
        {3, "/dev/ttyS2"},    {4, "/dev/ttyS3"},
        {5, "/dev/pts/7"},    {6, "/dev/ttyS10"},
        {7, "/dev/ttyUSB7"},  {8, "/dev/ttyUSB0"},
        {9, "/dev/ttyUSB1"},  {10, "/dev/ttyACM0"},
        {11, "/dev/rfcomm0"}, {12, "/dev/ttyAMA0"},
    };
    EXPECT_EQ(PortMap(BenchTree()), expected);
}

struct ResolveCase {
    const char* name;
    const char* expected;
};

class ResolveNameTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveNameTest, Resolves) {
    EXPECT_EQ(ResolveName(GetParam().name, BenchTree()), GetParam().expected);
}

// A name with a slash comes back as given. COM names match regardless of case. A number with no
// port, a bare COM, an overlong number, another prefix or an empty name resolves to the empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolveNameTest,
    ::testing::Values(ResolveCase{"/dev/ttyUSB3", "/dev/ttyUSB3"},  // a path, even unknown
                      ResolveCase{"sub/dev", "sub/dev"},
                      ResolveCase{"COM2", "/dev/serial/by-id/usb-board-if00"},
                      ResolveCase{"COM5", "/dev/pts/7"},    // lower-case entry
                      ResolveCase{"COM7", "/dev/ttyUSB7"},  // upper case wins
                      ResolveCase{"board", "/dev/ttyACM9"}, ResolveCase{"COM1", "/dev/ttyS0"},
                      ResolveCase{"com3", "/dev/ttyS2"}, ResolveCase{"COM12", "/dev/ttyAMA0"},
                      ResolveCase{"COM13", ""},  // more numbers than devices
                      ResolveCase{"COM48", ""}, ResolveCase{"COM", ""},
                      ResolveCase{"COM99999999999", ""}, ResolveCase{"LPT1", ""},
                      ResolveCase{"", ""}));

// The entry a name resolves through: what a reconnect waits for to lead to
// a device again. A numbered port or a path has none.
TEST(EntryName, NamesTheEntryANameResolvesThrough) {
    // An exact spelling picks its own entry (com7 gives com7); otherwise the entry that matches
    // regardless of case comes back in its own spelling. A number filled by a device, a path and
    // the empty name have none.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"COM2", "COM2"},   {"com2", "COM2"},       {"COM5", "com5"},
        {"Com5", "com5"},   {"COM7", "COM7"},       {"com7", "com7"},
        {"board", "board"}, {"COM1", std::nullopt}, {"/dev/ttyUSB7", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, entry] : cases) EXPECT_EQ(EntryName(name, BenchTree()), entry) << name;
}

TEST(ResolveName, EmptyMachineHasNoPorts) {
    EXPECT_EQ(ResolveName("COM1", PortTree{}), "");
    EXPECT_TRUE(PortMap(PortTree{}).empty());
}

struct DirectoryCase {
    const char* ports;
    const char* xdg;
    const char* home;
    const char* expected;
};

class PortsDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(PortsDirectoryTest, FollowsEnvironment) {
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(PortsDirectoryFrom(c.ports, c.xdg, c.home), c.expected);
}

// A non-empty first argument wins. An absolute second one gets the ports subdirectory appended. A
// null, empty or relative second falls back to .config under the third, and with all three null
// the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Env, PortsDirectoryTest,
    ::testing::Values(DirectoryCase{"/p", "/x", "/h", "/p"},
                      DirectoryCase{"", "/x", "/h", "/x/quillmont/ports"},
                      DirectoryCase{nullptr, nullptr, "/h", "/h/.config/quillmont/ports"},
                      DirectoryCase{nullptr, "", "/h", "/h/.config/quillmont/ports"},
                      DirectoryCase{nullptr, "relative", "/h", "/h/.config/quillmont/ports"},
                      DirectoryCase{nullptr, nullptr, nullptr, ""}));

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A sysfs tty entry, with or without a device behind it.
void AddTty(const fs::path& sys, const std::string& name, bool device, const char* type) {
    fs::create_directories(sys / name);
    // The device link is what makes the tty count as having a device; its target need not exist.
    if (device) fs::create_directory_symlink("../../devices/" + name, sys / name / "device");
    if (type != nullptr) WriteFile(sys / name / "type", type);
}

TEST(ScanPortTree, ReadsDirectoryLinksAndTtyClass) {
    testing::TempDir tmp;
    const fs::path ports = tmp.path() / "ports";
    const fs::path sys = tmp.path() / "sys";
    fs::create_directories(ports);
    fs::create_symlink("../dev/ttyX", ports / "COM4");
    fs::create_symlink("/nonexistent/tty", ports / "com9");
    fs::create_symlink("loop", ports / "loop");
    WriteFile(ports / "COM6", "not a device");
    AddTty(sys, "ttyS0", true, "0\n");
    AddTty(sys, "ttyS1", true, "4\n");
    AddTty(sys, "ttyUSB0", true, nullptr);
    AddTty(sys, "tty1", false, nullptr);

    const PortTree tree = ScanPortTree(ports.string(), sys.string(), "/devx");

    // A relative link target is resolved against the ports directory, a dangling absolute one is
    // kept as written, and a regular file maps to its own path. ttyS0 (type 0) and tty1 (no
    // device) get no number.
    const std::map<int, std::string> expected = {
        {1, "/devx/ttyS1"},
        {2, "/devx/ttyUSB0"},
        {4, (tmp.path() / "dev/ttyX").string()},
        {6, (ports / "COM6").string()},
        {9, "/nonexistent/tty"},
    };
    EXPECT_EQ(PortMap(tree), expected);
    // A link that loops is not followed: the name resolves to the link's own path.
    EXPECT_EQ(ResolveName("loop", tree), (ports / "loop").string());
}

TEST(ScanPortTree, MissingDirectoriesGiveAnEmptyTree) {
    testing::TempDir tmp;
    const PortTree tree =
        ScanPortTree((tmp.path() / "none").string(), (tmp.path() / "nosys").string());
    EXPECT_TRUE(tree.entries.empty());
    EXPECT_TRUE(tree.ttys.empty());
}

TEST(ResolveCommName, UsesThePortsDirectoryFromTheEnvironment) {
    testing::TempDir tmp;
    fs::create_symlink("/dev/pts/42", tmp.path() / "COM33");
    testing::ScopedEnv env("QUILLMONT_PORTS", tmp.path().string());
    EXPECT_EQ(PortsDirectory(), tmp.path().string());
    EXPECT_EQ(ResolveCommName("COM33"), "/dev/pts/42");
    EXPECT_EQ(CurrentPortMap().at(33), "/dev/pts/42");
}

}  // namespace
}  // namespace quill::comm
