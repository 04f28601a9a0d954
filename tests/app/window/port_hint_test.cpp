// The port list's tooltip for a device this user may not open. Root may open
// anything, so each case looks at the window from a child that has become
// nobody, against a pseudo-terminal the parent gave a chosen owner and mode.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window/form1.h"
#include "app/window/form2.h"
#include "comm/unique_fd.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;

// The user and group ids the child takes before it builds a window.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The tooltip of COM1 as the child, without privileges, sees it; nothing when
// the child failed.
std::optional<std::string> TooltipAsNobody(const std::string& portsDir,
                                           const std::vector<gid_t>& groups) {
    // The pipe carries the tooltip from the child to the parent. If it cannot be made, nothing is
    // forked.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The order is needed: setgroups and setgid need the privilege that setuid gives up, so
        // the supplementary groups become exactly groups, then the gid changes, then the uid. Exit
        // code 3 marks a failed drop.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNoGroup) != 0 ||
            ::setuid(kNobody) != 0)
            ::_exit(3);
        ::setenv("QUILLMONT_PORTS", portsDir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("HOME");
        // tip is declared outside the inner block, so it outlives the application and the windows,
        // which all end before the write.
        std::string tip;
        {
            // QApplication keeps argc by reference, so these must be variables that live as long
            // as it does. argv ends with a null entry.
            int argc = 1;
            char name[] = "port_hint_tests";
            char* argv[] = {name, nullptr};
            QApplication application(argc, argv);
            TForm2 form2;
            TForm1 form1(form2, nullptr);
            const auto com1 = [&] {
                return form1.ComboBox1.itemData(0, Qt::ToolTipRole).toString();
            };
            // Scanned off the window thread: the first scan's tooltip.
            (void)QTest::qWaitFor([&] { return !com1().isEmpty(); }, 10000);
            // If no tooltip came within the 10 s, tip stays empty and the test's comparison fails
            // rather than the child.
            tip = com1().toStdString();
        }
        // Exit code 0 only if one write sent every byte, 4 otherwise. _exit skips the forked
        // copy's exit handlers and destructors.
        const bool written = ::write(pipeFds[1], tip.data(), tip.size()) == ssize_t(tip.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeFds[1]);
    // The read end is owned here before the fork result is checked, so it closes on every return
    // path, including a failed fork.
    const comm::UniqueFd reader(pipeFds[0]);
    if (pid < 0) return std::nullopt;
    std::string tip;
    // One 30-second deadline covers all reads together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (!ended) {
        // The time left is recomputed on each pass. The loop stops on timeout or a poll error,
        // which leaves ended false.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{reader.get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[1024];
        const ssize_t n = ::read(reader.get(), buffer, sizeof buffer);
        if (n > 0) tip.append(buffer, size_t(n));
        // A read of 0 means the child has closed its end; a negative read also ends the loop.
        ended = n <= 0;
    }
    // A child still running at the deadline is killed, so the waitpid below cannot block.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The result is nothing unless the pipe reached its end and the child exited with 0.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return tip;
}

// One device setup and the tooltip suffix expected for it.
struct HintCase {
    const char* label;
    mode_t mode;
    bool dialoutGroup;    // the device's group: dialout, else root
    bool childInDialout;  // nobody is a member of dialout
    const char* hint;     // after "COM1 → device"; "" for none
    // Makes gtest print a case by its label.
    friend void PrintTo(const HintCase& c, std::ostream* os) { *os << c.label; }
};

class PortHintTest : public ::testing::TestWithParam<HintCase> {
protected:
    void SetUp() override {
        // Without root the test is skipped, not failed, and so is a system that has no dialout
        // group.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a device to another user";
        const group* dialout = ::getgrnam("dialout");
        if (dialout == nullptr) GTEST_SKIP() << "no dialout group on this system";
        dialout_ = dialout->gr_gid;
        // A new pseudo-terminal. The device it grants, named by ptsname, is the one the child will
        // look at.
        master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_TRUE(master_);
        ASSERT_EQ(::grantpt(master_.get()), 0);
        ASSERT_EQ(::unlockpt(master_.get()), 0);
        device_ = ::ptsname(master_.get());
        // mkdtemp fills in the XXXXXX in place, so the array then holds the directory's path.
        char dirTemplate[] = "/tmp/port_hint_XXXXXX";
        ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
        ports_ = dirTemplate;
        // nobody must be able to read the directory and follow the link.
        fs::permissions(ports_, fs::perms(0755));
        // The child points QUILLMONT_PORTS at this directory, so its COM1 is the pseudo-terminal.
        fs::create_symlink(device_, ports_ / "COM1");
    }
    void TearDown() override {
        // Skipped SetUps may leave ports_ empty.
        if (!ports_.empty()) fs::remove_all(ports_);
    }

    gid_t dialout_ = 0;
    comm::UniqueFd master_;
    std::string device_;
    fs::path ports_;
};

// The device belongs to root, with group dialout or root and the case's mode. For example, 0640
// with dialout gives the group only read access, so the tooltip says to ask the administrator.
TEST_P(PortHintTest, TooltipSaysHowToGetAccess) {
    const HintCase& c = GetParam();
    const gid_t group = c.dialoutGroup ? dialout_ : 0;
    ASSERT_EQ(::chown(device_.c_str(), 0, group), 0);
    ASSERT_EQ(::chmod(device_.c_str(), c.mode), 0);
    std::vector<gid_t> groups;
    if (c.childInDialout) groups.push_back(dialout_);

    const std::optional<std::string> tip = TooltipAsNobody(ports_.string(), groups);
    ASSERT_TRUE(tip.has_value()) << "the unprivileged child failed";
    // The hint is appended straight after the device path; an empty hint leaves only "COM1 → " and
    // the path.
    EXPECT_EQ(*tip, "COM1 → " + device_ + c.hint);
}

// Test names come from the case labels. Modes 0660 with the child in dialout, and 0666 for anyone,
// both expect no hint.
INSTANTIATE_TEST_SUITE_P(
    Devices, PortHintTest,
    ::testing::Values(
        HintCase{"GroupMayOpen", 0660, true, false,
                 ": no permission to open it. Members of group dialout may; to join: sudo "
                 "usermod -aG dialout $USER, then log in again."},
        HintCase{"MemberOfTheGroup", 0660, true, true, ""},
        HintCase{"GroupMayOnlyRead", 0640, true, false,
                 ": no permission to open it, and no group but root's may; ask the "
                 "administrator for access."},
        HintCase{"OnlyRootsGroup", 0660, false, false,
                 ": no permission to open it, and no group but root's may; ask the "
                 "administrator for access."},
        HintCase{"OpenToEveryone", 0666, false, false, ""}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::app::testing
