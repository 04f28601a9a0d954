// Who holds a device, read from /proc: the lock lines, trees laid out like
// /proc, and real processes that hold a pseudo-terminal.
#include "app/port/port_holder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/app/port/fake_proc.h"
#include "tests/app/port/holding_child.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;

TEST(ParseLockLine, TakesHeldLocksOnly) {
    struct Case {
        const char* line;
        std::optional<LockLine> lock;
    } cases[] = {
        {"1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", LockLine{1234, 0, 5, 87}},
        {"2: POSIX  ADVISORY  WRITE 99 fd:0a:1048576 0 EOF", LockLine{99, 0xfd, 0x0a, 1048576}},
        {"3: FLOCK  ADVISORY  READ  55 103:1f:9 0 EOF", LockLine{55, 0x103, 0x1f, 9}},
        // A waiter holds nothing yet.
        {"1: -> FLOCK  ADVISORY  WRITE 1235 00:05:87 0 EOF", std::nullopt},
        // An OFD lock has no process; a lock of another pid namespace shows 0.
        {"4: OFDLCK ADVISORY  WRITE -1 00:05:87 0 EOF", std::nullopt},
        {"5: FLOCK  ADVISORY  WRITE 0 00:05:87 0 EOF", std::nullopt},
        {"6: LEASE  ACTIVE    READ 77 00:05:87 0 EOF", std::nullopt},
        {"7: FLOCK  ADVISORY  WRITE 12 00:05 0 EOF", std::nullopt},
        {"8: FLOCK  ADVISORY  WRITE 12 zz:05:1 0 EOF", std::nullopt},
        {"9: FLOCK  ADVISORY  WRITE 12x 00:05:1 0 EOF", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseLockLine(c.line), c.lock);
    }
}

TEST(HolderOf, FindsTheLockerElseTheOpenerButNeverUs) {
    comm::testing::TempDir temp;
    const std::string device = (fs::canonical(temp.path()) / "ttyUSB0").string();
    const std::string other = (fs::canonical(temp.path()) / "ttyUSB1").string();
    std::ofstream(device).put('x');
    std::ofstream(other).put('x');
    constexpr pid_t kSelf = 300;
    struct Case {
        const char* label;
        std::vector<std::string> locks;
        std::vector<std::string> opener200;  // the open files of "screen", pid 200
        std::optional<Holder> holder;
    } cases[] = {
        {"LockedBy100", {FakeProc::LockLineOf(device, 100)}, {}, Holder{100, "picocom", true}},
        {"TheLockerBeforeAnOpener",
         {FakeProc::LockLineOf(device, 100)},
         {device},
         Holder{100, "picocom", true}},
        {"OpenedBy200", {}, {"/dev/null", device}, Holder{200, "screen", false}},
        {"OurOwnLock", {FakeProc::LockLineOf(device, kSelf)}, {}, std::nullopt},
        {"ALockOnAnotherInode", {FakeProc::LockLineOf(device, 100, 1)}, {}, std::nullopt},
        {"AnotherFileOpen", {}, {other}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeProc proc(temp.path() / c.label);
        for (const std::string& line : c.locks) proc.AddLock(line);
        proc.Process(100, "picocom", {});
        proc.Process(200, "screen", c.opener200);
        proc.Process(kSelf, "quillmont", {device});
        fs::create_directories(proc.Root() / "self");
        const ProcSnapshot procs = ReadProc(proc.Root().string(), kSelf);
        EXPECT_EQ(HolderOf(procs, device), c.holder);
        EXPECT_EQ(ProcessNamed(procs, "screen"), std::optional<pid_t>(200));
        EXPECT_EQ(ProcessNamed(procs, "quillmont"), std::nullopt);
    }
}

// A pty's slave held by a child: with flock() the lock alone names it, as it
// would for another user's process; with TIOCEXCL only its open file does.
TEST(HolderOf, FindsARealProcessThatHoldsAPty) {
    struct Case {
        Guard guard;
        const char* name;
        bool byLockAlone;
    } cases[] = {{Guard::Flock, "quill-flock", true}, {Guard::Exclusive, "quill-excl", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm::testing::PtyLine line;
        const HoldingChild child(line.SlavePath(), c.guard, c.name);
        ASSERT_TRUE(child.Held());
        ProcSnapshot procs = ReadProc("/proc", ::getpid());
        if (c.byLockAlone) procs.openFiles.clear();
        EXPECT_EQ(HolderOf(procs, line.SlavePath()), (Holder{child.Pid(), c.name, c.byLockAlone}));
    }
}

}  // namespace
}  // namespace quill::app::testing
