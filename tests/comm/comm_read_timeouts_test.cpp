// The receiving thread on a real pty: how the read time-outs shape the
// blocks it delivers, and a read that completes empty ending it quietly.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "comm/comm.h"
#include "comm/posix_port.h"
#include "tests/comm/testing_bell.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_watched_port.h"

namespace quill::comm {
namespace {

using namespace testing;

// Holds a posting thread inside the waker once armed. The receiving thread
// posts a block and only then starts its next read, so holding it there
// lets the test change things before that read begins.
// A post is seen in the queue before its poster calls the waker, so a
// waker call can still be on its way after its notification has been
// dispatched: the gate counts the calls it let pass.
class Gate {
public:
    void Arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    // Posting thread.
    void PassOrHold() {
        std::unique_lock lock(mutex_);
        if (!armed_) {
            ++passed_;
            changed_.notify_all();
            return;
        }
        armed_ = false;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
    }
    bool WaitHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return held_; });
    }
    bool WaitPassed(int calls) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return passed_ >= calls; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        held_ = false;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool held_ = false;
    int passed_ = 0;
};

enum class Do {
    Send,      // the far end sends `bytes` in one write
    Expect,    // the next block holds `bytes`
    Set,       // the read time-outs are written while the port is open
    Hold,      // the thread is held after posting its next block
    SendHeld,  // sent while held: in the driver when the next read starts
    Release,   // the held thread goes on
    End,       // the thread ends quietly
};

struct Step {
    Do what;
    std::string bytes = {};
    CommTimeouts timeouts = {};
};

Step Send(std::string b) { return {Do::Send, std::move(b)}; }
Step Expect(std::string b) { return {Do::Expect, std::move(b)}; }
Step SendHeld(std::string b) { return {Do::SendHeld, std::move(b)}; }
CommTimeouts Read(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    return {interval, multiplier, constant, 0, 0};
}
Step Set(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    return {Do::Set, {}, Read(interval, multiplier, constant)};
}
const Step kHold{Do::Hold};
const Step kRelease{Do::Release};
const Step kEnd{Do::End};

struct ReadCase {
    const char* name;
    CommTimeouts atOpen;
    std::vector<Step> steps;
};

// A component on a pty with the read time-outs of the case, whose waker
// can hold the receiving thread.
struct TimedPty {
    explicit TimedPty(const CommTimeouts& t) {
        comm.SetCommName(line.SlavePath());
        Apply(t);
        comm.OpenPort();
    }
    // Lets a held thread go and clears the waker before the members go.
    ~TimedPty() {
        gate.Release();
        comm.SetNotifyWaker(nullptr);
    }
    void Apply(const CommTimeouts& t) {
        comm.SetReadIntervalTimeout(t.ReadIntervalTimeout);
        comm.SetReadTotalTimeoutMultiplier(t.ReadTotalTimeoutMultiplier);
        comm.SetReadTotalTimeoutConstant(t.ReadTotalTimeoutConstant);
    }
    std::vector<std::string> Blocks() const {
        std::vector<std::string> blocks;
        for (const auto& e : log.Events()) {
            if (e.kind == EventKind::Data) blocks.emplace_back(e.bytes.begin(), e.bytes.end());
        }
        return blocks;
    }

    PtyLine line;
    std::shared_ptr<PortWatch> watch = std::make_shared<PortWatch>();
    TComm comm{std::make_unique<WatchedOpener>(MakePosixOpener(), watch)};
    EventLog log{comm};
    Gate gate;
    NotifyBell bell{comm, [this] { gate.PassOrHold(); }};
};

void Perform(TimedPty& pty, const Step& step, std::vector<std::string>& expected) {
    switch (step.what) {
        case Do::Send:
        case Do::SendHeld:
            ASSERT_TRUE(pty.line.Send({step.bytes.begin(), step.bytes.end()}));
            if (step.what == Do::SendHeld) {
                const int n = static_cast<int>(step.bytes.size());
                ASSERT_TRUE(Eventually([&] { return pty.watch->InputHeld() >= n; }));
            }
            break;
        case Do::Expect:
            expected.push_back(step.bytes);
            ASSERT_TRUE(
                PumpUntil(pty.bell, [&] { return pty.Blocks().size() >= expected.size(); }));
            EXPECT_EQ(pty.Blocks().back(), step.bytes);
            break;
        case Do::Set:
            pty.Apply(step.timeouts);
            break;
        case Do::Hold:
            pty.gate.Arm();
            break;
        case Do::Release:
            ASSERT_TRUE(pty.gate.WaitHeld());
            pty.gate.Release();
            break;
        case Do::End:
            ASSERT_TRUE(Eventually([&] { return pty.watch->InputPurged(); }));
            break;
    }
}

TEST(CommReadTimeoutsTest, TheReadTimeoutsShapeTheBlocks) {
    const std::vector<ReadCase> cases = {
        {"the interval ends a block at a gap",
         Read(100, 0, 0),
         {Send("abc"), Expect("abc"), Send("de"), Expect("de")}},
        {"bytes within the interval stay one block",
         Read(1500, 0, 0),
         {Send("ab"), Send("cd"), Expect("abcd")}},
        {"the total ends a read with what it holds, then one with nothing",
         Read(0, 0, 2000),
         {Send("ab"), Expect("ab"), kEnd}},
        {"MAXDWORD, 0, 0 returns at once with nothing", Read(MAXDWORD, 0, 0), {kEnd}},
        {"MAXDWORD, 0, 0 returns at once with what is there",
         Read(100, 0, 0),
         {kHold, Send("abc"), Expect("abc"), Set(MAXDWORD, 0, 0), SendHeld("de"), kRelease,
          Expect("de"), kEnd}},
        // A constant the test would never outwait: only the byte can end it.
        {"MAXDWORD, MAXDWORD, c returns with the first byte",
         Read(MAXDWORD, MAXDWORD, 600000),
         {Send("abc"), Expect("abc"), Send("d"), Expect("d")}},
        {"MAXDWORD, MAXDWORD, c without a byte ends empty after c",
         Read(MAXDWORD, MAXDWORD, 300),
         {kEnd}},
        // The read under way keeps its time-outs; the next one takes them.
        {"a time-out written while open takes effect",
         Read(100, 0, 0),
         {Send("ab"), Expect("ab"), Set(100, 0, 300), Send("cd"), Expect("cd"), kEnd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedPty pty(c.atOpen);
        // The sending thread's one post, and its call of the waker, come
        // first, so that a hold can only catch the receiving thread.
        ASSERT_TRUE(PumpUntil(pty.bell, [&] { return pty.log.Count(EventKind::SendEmpty) == 1; }));
        ASSERT_TRUE(pty.gate.WaitPassed(1));
        std::vector<std::string> expected;
        for (const auto& step : c.steps) {
            Perform(pty, step, expected);
            if (HasFatalFailure()) return;
        }
        pty.comm.ClosePort();
        DrainAll(pty.comm);
        // Nothing more, no empty block, and an empty read asks for no hang-up.
        EXPECT_EQ(pty.Blocks(), expected);
        EXPECT_EQ(pty.log.Count(EventKind::Hangup), 0u);
    }
}

}  // namespace
}  // namespace quill::comm
