// Opening and closing the component on real pseudo-terminals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_pty_comm.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::comm {
namespace {

using namespace testing;

// Descriptors of this process that lead to `path`.
int DescriptorsOn(const std::filesystem::path& path) {
    // Counts the entries of /proc/self/fd whose link target equals path. A link that can't be read
    // sets ec and yields an empty path, which matches no real name.
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec) == path) ++n;
    }
    return n;
}

// The failure table: prepare builds the name to open and may occupy the device through holder, and
// message is the exact text OpenFailure must return.
struct OpenFailureCase {
    const char* name;
    // Returns the CommName to open; may set up what makes it fail.
    std::function<std::string(const PtyLine& pty, const TempDir& dir, TComm& holder)> prepare;
    const char* message;
};

TEST(CommOpenTest, FailedOpensSayWhyAndLeaveNothingHeld) {
    const std::vector<OpenFailureCase> cases = {
        {"no such device",
         [](const PtyLine&, const TempDir& dir, TComm&) {
             // A name inside a fresh temporary directory that was never created.
             return (dir.path() / "ttyNone").string();
         },
         "Error opening serial port"},
        {"a plain file",
         [](const PtyLine&, const TempDir& dir, TComm&) {
             const auto file = dir.path() / "notes.txt";
             // The stream is a temporary, so the file is written and closed before the open is
             // tried and adds no descriptor to the later count.
             std::ofstream(file) << "not a port";
             return file.string();
         },
         "File handle is not a comm handle "},
        {"held by another component",
         [](const PtyLine& pty, const TempDir&, TComm& holder) {
             // The holder opens the pty's slave first, so the second open on the same path
             // collides with it.
             holder.SetCommName(pty.SlavePath());
             holder.OpenPort();
             return pty.SlavePath();
         },
         "Error opening serial port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyLine pty;
        TempDir dir;
        TComm holder;
        TComm comm;
        // prepare runs before comm opens anything, so any descriptor the holder takes already
        // exists when the failure is checked.
        const std::string name = c.prepare(pty, dir, holder);
        comm.SetCommName(name);
        EXPECT_EQ(OpenFailure(comm), c.message);
        EXPECT_FALSE(comm.IsOpen());
        EXPECT_FALSE(comm.WritePortData(reinterpret_cast<const uint8_t*>("x"), 1));
        // A failed open must leave no descriptor of its own on the path: the count is 1 only when
        // the holder keeps one.
        EXPECT_EQ(DescriptorsOn(name), holder.IsOpen() ? 1 : 0);
        // Nothing is held: once the name is right and the device free, it opens.
        holder.ClosePort();
        comm.SetCommName(pty.SlavePath());
        EXPECT_NO_THROW(comm.OpenPort());
        EXPECT_TRUE(comm.IsOpen());
    }
}

// PtyComm hands over an open port, so this OpenFailure is a second open; a byte round trip then
// shows the first open is undisturbed.
TEST(CommOpenTest, ASecondOpenFailsAndTheOpenPortKeepsWorking) {
    PtyComm pty;
    EXPECT_EQ(OpenFailure(pty.comm), "This serial port already opened");
    ASSERT_TRUE(pty.comm.IsOpen());
    const uint8_t byte = 0x5A;
    ASSERT_TRUE(pty.comm.WritePortData(&byte, 1));
    EXPECT_EQ(pty.line.Receive(1), std::vector<uint8_t>{byte});
}

// Settings are changed while open, then the port closes twice, refuses a write while closed, and
// reopens with traffic in both directions.
TEST(CommOpenTest, OpenReconfigureCloseAndOpenAgain) {
    PtyComm pty;
    TComm& comm = pty.comm;
    comm.SetBaudRate(115200);
    comm.SetParity(TParity::Even);
    comm.SetParityCheck(true);
    comm.SetReadIntervalTimeout(20);
    comm.ClosePort();
    EXPECT_FALSE(comm.IsOpen());
    comm.ClosePort();  // a second close does nothing
    EXPECT_FALSE(comm.WritePortData(reinterpret_cast<const uint8_t*>("x"), 1));

    comm.OpenPort();
    const std::vector<uint8_t> hello = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_TRUE(comm.WritePortData(hello.data(), static_cast<uint16_t>(hello.size())));
    EXPECT_EQ(pty.line.Receive(hello.size()), hello);
    ASSERT_TRUE(pty.line.Send(hello));
    // Received bytes reach the log only through dispatched events, so the test pumps rather than
    // reading at once.
    ASSERT_TRUE(PumpUntil(comm, [&] { return pty.log.Received().size() == hello.size(); }));
    EXPECT_EQ(pty.log.Received(), hello);
}

// Every event names the opening whose threads posted it, also when it is
// raised after a close and a new open.
TEST(CommOpenTest, EventsNameTheOpeningTheirThreadsServed) {
    // Built directly rather than through PtyComm, so the first OpenPort here is opening 1.
    PtyLine line;
    TComm comm;
    comm.SetCommName(line.SlavePath());
    std::vector<std::pair<std::string, uint32_t>> seen;  // (what, its opening)
    comm.OnSendDataEmpty = [&](TComm& c) { seen.emplace_back("empty", c.EventOpening()); };
    comm.OnReceiveData = [&](TComm& c, const uint8_t* b, uint16_t n) {
        seen.emplace_back(std::string(b, b + n), c.EventOpening());
    };
    const auto count = [&](const std::string& what) {
        return std::count_if(seen.begin(), seen.end(), [&](auto& e) { return e.first == what; });
    };

    comm.OpenPort();
    EXPECT_EQ(comm.Opening(), 1u);
    // Each opening's sender posts one send-empty when it starts, which marks that opening as
    // running.
    ASSERT_TRUE(PumpUntil(comm, [&] { return count("empty") == 1; }));
    comm.ClosePort();
    comm.OpenPort();
    ASSERT_TRUE(PumpUntil(comm, [&] { return count("empty") == 2; }));
    // Received by the second opening, raised only once the third is open.
    ASSERT_TRUE(line.Send({'b'}));
    // Polls until DispatchPending(0) returns a nonzero count, so the 'b' read by the second
    // opening has been posted before that opening closes.
    ASSERT_TRUE(Eventually([&] { return comm.DispatchPending(0) > 0; }));
    comm.ClosePort();
    comm.OpenPort();
    ASSERT_TRUE(PumpUntil(comm, [&] { return count("b") == 1 && count("empty") == 3; }));

    // The third send-empty carries 3, while 'b' keeps 2 even though the port has been reopened by
    // the time the test finishes pumping.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"empty", 1}, {"empty", 2}, {"b", 2}, {"empty", 3}};
    EXPECT_EQ(seen, expected);
    // The counter grows with each open and is not reset by ClosePort.
    EXPECT_EQ(comm.Opening(), 3u);
}

}  // namespace
}  // namespace quill::comm
