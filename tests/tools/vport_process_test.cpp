// The built program end to end: registered port, device behaviour, cleanup.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/tools/testing_io.h"
#include "tests/tools/vport_child.h"
#include "tools/vport_fd.h"
#include "tools/vport_source.h"

namespace quill::vport {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::VportChild;

// The tool's first stdout line, split into the COM name, the pseudo-terminal it points to and the
// directory holding the link.
struct Registered {
    std::string name;
    std::string device;
    fs::path dir;
};

std::optional<Registered> ReadRegistered(VportChild& child) {
    const std::optional<std::string> line = child.ReadLine();
    if (!line) return std::nullopt;
    // Matches the whole line: the name is COM plus digits, the device is a /dev/pts path and the
    // directory is the rest of the line.
    static const std::regex kLine("registered (COM[0-9]+) -> (/dev/pts/[0-9]+) in (.+)");
    std::smatch m;
    // A line that does not match fails the test and gives nullopt, as does no line within the
    // deadline.
    if (!std::regex_match(*line, m, kLine)) {
        ADD_FAILURE() << "unexpected first line: " << *line;
        return std::nullopt;
    }
    return Registered{m[1], m[2], fs::path(m[3].str())};
}

// Opens the port the way the app does, raw, without flushing what waits.
Fd OpenPort(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios mode{};
    // Returns the descriptor even when its mode cannot be read. Raw mode keeps the line discipline
    // from echoing or rewriting the bytes that the tests compare.
    if (fd && ::tcgetattr(fd.get(), &mode) == 0) {
        ::cfmakeraw(&mode);
        ::tcsetattr(fd.get(), TCSANOW, &mode);
    }
    return fd;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// One mode: what the test writes to the port, if anything, and what it must read back.
struct ModeCase {
    const char* label;
    const char* mode;
    std::string send;
    std::string expected;  // the first bytes the port receives
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }
};

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, AnswersOnTheRegisteredPortAndCleansUpOnSigterm) {
    const ModeCase& c = GetParam();
    ScratchDir ports;
    VportChild child({"--mode", c.mode, "--name", "COM7", "--dir", ports.path().string()},
                     ports.path().string());
    const std::optional<Registered> reg = ReadRegistered(child);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->name, "COM7");
    EXPECT_EQ(reg->dir, ports.path());
    const fs::path entry = ports.path() / "COM7";
    EXPECT_EQ(fs::read_symlink(entry), reg->device);

    const Fd port = OpenPort(entry);
    ASSERT_TRUE(port);
    // Only echo is sent anything; the other modes produce data without being prompted.
    if (!c.send.empty()) {
        ASSERT_EQ(::write(port.get(), c.send.data(), c.send.size()),
                  static_cast<ssize_t>(c.send.size()));
    }
    // ReadBytes stops at the expected size, so a streaming mode's later bytes are left unread.
    EXPECT_EQ(ReadBytes(port.get(), c.expected.size()), c.expected);
    if (!c.send.empty()) {
        std::string hex;
        // The tool reports what it received as "rx " lines of hex bytes. The two sent bytes may
        // come in one line or two, so lines are joined with spaces until the five characters of
        // "41 42" are there.
        while (hex.size() < 5) {
            const std::optional<std::string> line = child.ReadLine();
            ASSERT_TRUE(line && line->starts_with("rx ")) << line.value_or("(none)");
            hex += (hex.empty() ? "" : " ") + line->substr(3);
        }
        EXPECT_EQ(hex, "41 42");
    }

    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(), 0);
    // symlink_status looks at the link itself, so a link left behind that points at a vanished pts
    // still fails this check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
}

// Each expected value is the first chunk of a fresh Source in that mode, so the tool's output must
// begin exactly as a new Source's does.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(ModeCase{"Echo", "echo", "AB", "AB"},
                      ModeCase{"Wave16", "wave16", "", Text(Source(Mode::Wave16).Next())},
                      ModeCase{"Wave8", "wave8", "", Text(Source(Mode::Wave8).Next())},
                      ModeCase{"Text", "text", "", Text(Source(Mode::Text).Next())},
                      ModeCase{"Flood", "flood", "", Text(Source(Mode::Flood).Next())}),
    [](const auto& p) { return std::string(p.param.label); });

// Without --dir the tool makes a directory of its own under TMPDIR, and without --name it
// registers COM1.
TEST(VportProcess, MakesItsOwnDirectoryAndRemovesItOnSigint) {
    ScratchDir tmp;
    VportChild child({"--quiet"}, tmp.path().string());
    const std::optional<Registered> reg = ReadRegistered(child);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->name, "COM1");
    EXPECT_EQ(reg->dir.parent_path(), tmp.path());
    EXPECT_EQ(fs::read_symlink(reg->dir / "COM1"), reg->device);

    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), 0);
    // The check covers the directory itself, not only the link inside it.
    EXPECT_FALSE(fs::exists(reg->dir));
}

// Whether the port is held exclusively, as seen by a fresh open of it; a
// refused open counts as held.
bool Claimed(const fs::path& port) {
    const Fd fd(::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // Starts at 1, so a refused open or a failed ioctl both read as held.
    int exclusive = 1;
    if (fd) ::ioctl(fd.get(), TIOCGEXCL, &exclusive);
    return exclusive != 0;
}

TEST(VportProcess, DropsTheClaimOfAnAppThatDiedHoldingThePort) {
    ScratchDir ports;
    VportChild child({"--quiet", "--dir", ports.path().string()}, ports.path().string());
    ASSERT_TRUE(ReadRegistered(child));
    const fs::path port = ports.path() / "COM1";
    {
        // What a killed app leaves: the claim made, its descriptor closed.
        const Fd app = OpenPort(port);
        ASSERT_TRUE(app);
        // The scope closes the descriptor right after the claim, leaving the port claimed with no
        // holder.
        ASSERT_EQ(::ioctl(app.get(), TIOCEXCL), 0);
    }
    const auto until = testing::Clock::now() + testing::kDeadline;
    bool claimed = true;
    // Checks again every 10 ms until the claim is gone or the deadline passes; claimed keeps the
    // last result for the check below.
    while ((claimed = Claimed(port)) && testing::Clock::now() < until) {
        ::poll(nullptr, 0, 10);  // the tool answers the close on its own time
    }
    EXPECT_FALSE(claimed);
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(), 0);
}

struct RefusalCase {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ExitsWithReasonAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    ScratchDir ports;
    const fs::path taken = ports.path() / "COM4";
    // A regular file already named COM4, which NameTaken collides with and which must survive
    // every case.
    std::ofstream(taken) << "someone else's";
    std::vector<std::string> args = c.args;
    // --dir goes after the case's own arguments, so every case points the tool at the scratch
    // directory.
    args.insert(args.end(), {"--dir", ports.path().string()});

    VportChild child(args, ports.path().string());
    // Waits for the exit first; ReadErrors then reads stderr to its end.
    EXPECT_EQ(child.Wait(), c.exitCode);
    EXPECT_NE(child.ReadErrors().find(c.message), std::string::npos);
    // A refused start writes no registered line, and its output has ended, so ReadLine gives
    // nullopt without waiting out the deadline.
    EXPECT_EQ(child.ReadLine(), std::nullopt);
    // Only the file placed above is left: nothing was created or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(ports.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_regular_file(taken));
}

// Usage errors exit with 2 and print the usage text; a name that is already taken exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(RefusalCase{"BadMode", {"--mode", "sine"}, 2, "usage: quillmont-vport"},
                      RefusalCase{"StrayArgument", {"COM2"}, 2, "usage: quillmont-vport"},
                      RefusalCase{"NameTaken", {"--name", "COM4"}, 1, "already exists"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::vport
