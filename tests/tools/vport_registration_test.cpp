/*
 * Tests that a port link is made in a scratch ports directory, refused over entries that must
 * stay, and removed on destruction only while it still points at the device. The parameterized
 * cases each prepare the entry and record its type and link target. Each then either expects
 * construction to throw a given message and leave the entry as it was, or expects a link that
 * disappears at scope end. The TempDir tests point TMPDIR at a scratch base and check where the
 * directory is made and when it goes.
 */
#include "tools/vport_registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/tools/testing_io.h"

namespace quill::vport {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::ScratchDir;

// Any existing path will do as the device, because PortLink only writes the link text and reads it
// back.
constexpr const char* kDevice = "/dev/null";

// What a ports directory holds before the run, and what the run makes of it.
struct LinkCase {
    const char* label;
    // Prepares the entry path before the link is tried: it may leave it empty, create a file or
    // link there, or remove the parent directory.
    std::function<void(const fs::path& entry)> before;
    // When set, this is a substring that the thrown message must contain.
    const char* error;  // nullptr: registered
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }
};

class PortLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PortLinkTest, RegistersOrRefusesAndLeavesOthersAlone) {
    const LinkCase& c = GetParam();
    ScratchDir dir;
    const fs::path entry = dir.path() / "COM5";
    c.before(entry);
    // Type and target are taken before construction so a refused run can be checked against them.
    // symlink_status sees a dangling link as a link rather than as missing.
    const auto found = fs::symlink_status(entry).type();
    const std::optional<fs::path> foundTarget = fs::is_symlink(fs::symlink_status(entry))
                                                    ? std::optional(fs::read_symlink(entry))
                                                    : std::nullopt;

    if (c.error != nullptr) {
        try {
            PortLink link(dir.path().string(), "COM5", kDevice);
            FAIL() << "registered over an entry that must stay";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(fs::symlink_status(entry).type(), found);
        if (foundTarget) {
            EXPECT_EQ(fs::read_symlink(entry), *foundTarget);
        }
        return;
    }
    {
        const PortLink link(dir.path().string(), "COM5", kDevice);
        EXPECT_EQ(link.path(), entry.string());
        EXPECT_EQ(fs::read_symlink(entry), kDevice);
    }
    // The destructor removed the link because it still pointed at kDevice. symlink_status makes
    // even a dangling leftover count as existing here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
}

// Only the dangling link is replaced, because its target does not exist. A link to /dev/zero or a
// regular file gets EEXIST and is refused. Removing the empty scratch directory makes symlink fail
// with ENOENT, which is reported as "cannot create".
INSTANTIATE_TEST_SUITE_P(
    Entries, PortLinkTest,
    ::testing::Values(
        LinkCase{"Fresh", [](const fs::path&) {}, nullptr},
        LinkCase{"LeftOverLinkToNothingIsReplaced",
                 [](const fs::path& e) { fs::create_symlink("/dev/pts/no-such-pty", e); }, nullptr},
        LinkCase{"LinkToALiveDeviceStays",
                 [](const fs::path& e) { fs::create_symlink("/dev/zero", e); }, "already exists"},
        LinkCase{"FileStays", [](const fs::path& e) { std::ofstream(e) << "mine"; },
                 "already exists"},
        LinkCase{"MissingDirectory", [](const fs::path& e) { fs::remove(e.parent_path()); },
                 "cannot create"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(PortLink, LeavesAnEntryThatWasRepointedMeanwhile) {
    ScratchDir dir;
    const fs::path entry = dir.path() / "COM5";
    {
        const PortLink link(dir.path().string(), "COM5", kDevice);
        // Repointing the entry while the PortLink lives makes the destructor's readlink comparison
        // fail, so the new link survives.
        fs::remove(entry);
        fs::create_symlink("/dev/zero", entry);
    }
    EXPECT_EQ(fs::read_symlink(entry), "/dev/zero");
}

// The directory must land directly under the TMPDIR base, with the expected name prefix, and
// vanish once the TempDir is destroyed empty.
TEST(TempDir, IsMadeUnderTmpdirAndRemovedWhenEmpty) {
    ScratchDir base;
    const ScopedEnv env("TMPDIR", base.path().string());
    fs::path made;
    {
        const TempDir dir;
        made = dir.path();
        EXPECT_EQ(made.parent_path(), base.path());
        EXPECT_TRUE(made.filename().string().starts_with("quillmont-ports."));
        EXPECT_TRUE(fs::is_directory(made));
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(TempDir, KeepsWhatSomeoneElsePutThere) {
    ScratchDir base;
    const ScopedEnv env("TMPDIR", base.path().string());
    fs::path made;
    {
        const TempDir dir;
        made = dir.path();
        // A file inside makes the destructor's rmdir fail, so both the directory and the file
        // remain.
        std::ofstream(made / "notes") << "keep";
    }
    EXPECT_TRUE(fs::exists(made / "notes"));
}

}  // namespace
}  // namespace quill::vport
