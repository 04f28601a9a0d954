// The POSIX device on a real pseudo-terminal.
#include "comm/posix_port.h"

#include <asm/termbits.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "comm/parmrk.h"
#include "comm/termios2_linux.h"
#include "tests/comm/testing_pty.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::comm {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::Clock;
using testing::kDeadline;
using testing::PtyPortTest;
using testing::ReadMaster;
using testing::ReadRaw;
using testing::WaitReadable;
using testing::WriteAll;

// While one device holds the pty, a second open is refused with CannotOpen; once the first is
// released, the port opens again.
TEST_F(PtyPortTest, HeldExclusivelyUntilClosed) {
    auto first = Open();
    ASSERT_TRUE(first);
    EXPECT_FALSE(Open(OpenError::CannotOpen));
    first.reset();
    EXPECT_TRUE(Open());
}

// The opener returns null in every case and sets the error to tell a path that cannot be opened
// (missing, a directory, a looping or dangling link) from one that opens but is not a terminal.
TEST(PosixPortOpener, ReportsWhyItCannotOpen) {
    testing::TempDir tmp;
    std::ofstream(tmp.path() / "plain") << "text";
    fs::create_directory(tmp.path() / "ports");
    // Links in the ports directory resolve relative to it, so COM46 reaches the plain file; com45
    // is reached as COM45 through the case-insensitive match.
    fs::create_symlink("COM47", tmp.path() / "ports" / "COM47");
    fs::create_symlink("../plain", tmp.path() / "ports" / "COM46");
    fs::create_symlink("/nonexistent/ttyQ", tmp.path() / "ports" / "com45");
    testing::ScopedEnv env("QUILLMONT_PORTS", (tmp.path() / "ports").string());

    struct Case {
        std::string name;
        OpenError expected;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/ttyQ", OpenError::CannotOpen},
        {tmp.path().string(), OpenError::CannotOpen},  // a directory
        {"/dev/null", OpenError::NotATerminal},
        {(tmp.path() / "plain").string(), OpenError::NotATerminal},
        {"COM47", OpenError::CannotOpen},    // a link to itself
        {"COM46", OpenError::NotATerminal},  // a link to a file
        {"COM45", OpenError::CannotOpen},    // a dangling link
    };
    PosixPortOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenError error = OpenError::None;
        EXPECT_EQ(opener.Open(c.name, error), nullptr);
        EXPECT_EQ(error, c.expected);
    }
}

TEST_F(PtyPortTest, LineSettingsReachTheDriver) {
    auto device = Open();
    ASSERT_TRUE(device);
    struct Case {
        uint32_t rate;
        std::function<void(LineConfig&)> change;
    };
    // Every rate, standard or not, is set through BOTHER with the exact value in both speed
    // fields. The last case turns parity checking off again, so parmrk must follow it back to
    // false.
    const std::vector<Case> cases = {
        {5700, nullptr},
        {16550, [](LineConfig& c) { c.ParityCheck = true; }},
        {1024000, [](LineConfig& c) { c.Outx_XonXoffFlow = c.Inx_XonXoffFlow = true; }},
        {9600, nullptr},  // and back: no mark flags left behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        LineConfig config;
        config.BaudRate = c.rate;
        if (c.change) c.change(config);
        device->ApplyLine(config);

        TermiosBits actual;
        ASSERT_EQ(ReadTermios(device->PollFd(), actual), IoStatus::Ok);
        const TermiosBits wanted = TermiosFromConfig(config);
        EXPECT_EQ(actual.cflag & CBAUD, static_cast<uint32_t>(BOTHER));
        EXPECT_NE(actual.cflag & HUPCL, 0u);  // closing drops DTR and RTS
        EXPECT_EQ(actual.ospeed, c.rate);
        EXPECT_EQ(actual.ispeed, c.rate);  // input follows output
        EXPECT_EQ(actual.iflag, wanted.iflag);
        // Output processing and the local modes stay off, so the line is raw both ways.
        EXPECT_EQ(actual.oflag, 0u);
        EXPECT_EQ(actual.lflag, 0u);
        // With VMIN and VTIME at 0, a read returns at once with whatever has arrived.
        EXPECT_EQ(actual.vmin, 0);
        EXPECT_EQ(actual.vtime, 0);
        EXPECT_EQ(device->GetInputMode().parmrk, config.ParityCheck);
    }
}

struct TransferCase {
    const char* name;
    std::function<void(LineConfig&)> change;
    std::string sent;
    std::string raw;      // as the driver hands it over
    std::string decoded;  // as the owner gets it
};

class PtyTransferTest : public PtyPortTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(PtyTransferTest, InputArrivesIntact) {
    const TransferCase& c = GetParam();
    auto device = Open();
    ASSERT_TRUE(device);
    LineConfig config;
    if (c.change) c.change(config);
    device->ApplyLine(config);

    uint8_t none[8];
    // Before anything is sent, a read reports WouldBlock rather than waiting.
    EXPECT_EQ(device->Read(none).status, IoStatus::WouldBlock);

    WriteAll(master_.get(), c.sent);
    const std::string raw = ReadRaw(*device, c.raw.size());
    EXPECT_EQ(raw, c.raw);
    InputDecoder decoder;
    std::vector<uint8_t> out(raw.size());
    // The decoder runs in the mode the device reports, so the driver's marking and the decoding
    // stay in step.
    const size_t n = decoder.Decode({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()},
                                    device->GetInputMode(), out.data());
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.decoded);
}

// With ParityCheck the driver doubles a received \377 and the decoder halves it again. With
// IgnoreNull the NUL still arrives, and only the decoder drops it.
INSTANTIATE_TEST_SUITE_P(
    Modes, PtyTransferTest,
    ::testing::Values(
        // No line editing, signals, CR/LF mapping or XON/XOFF by default.
        TransferCase{"Raw", nullptr, "a\r\n\x03\x11\x13\x7f\377"s, "a\r\n\x03\x11\x13\x7f\377"s,
                     "a\r\n\x03\x11\x13\x7f\377"s},
        TransferCase{"ParityCheck", [](LineConfig& c) { c.ParityCheck = true; }, "a\377b"s,
                     "a\377\377b"s, "a\377b"s},
        TransferCase{"IgnoreNull", [](LineConfig& c) { c.IgnoreNullChar = true; }, "a\0b"s, "a\0b"s,
                     "ab"s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PtyPortTest, OutputLeavesUnchanged) {
    auto device = Open();
    ASSERT_TRUE(device);
    device->ApplyLine(LineConfig{});
    // With output processing off, \n is not expanded to \r\n, and every byte, \377 included,
    // reaches the master as written.
    const std::string sent = "x\n\r\t\377"s;
    const IoResult r = device->Write({reinterpret_cast<const uint8_t*>(sent.data()), sent.size()});
    EXPECT_EQ(r.status, IoStatus::Ok);
    EXPECT_EQ(r.count, sent.size());
    EXPECT_EQ(ReadMaster(master_.get(), sent.size()), sent);
}

TEST_F(PtyPortTest, PurgeDiscardsUnreadInput) {
    auto device = Open();
    ASSERT_TRUE(device);
    device->ApplyLine(LineConfig{});
    WriteAll(master_.get(), "stale");
    // Waiting until the input is readable makes sure the bytes have reached the slave side, so the
    // purge has something to discard.
    ASSERT_TRUE(WaitReadable(device->PollFd(), Clock::now() + kDeadline));
    device->Purge(true, true);
    uint8_t buf[8];
    EXPECT_EQ(device->Read(buf).status, IoStatus::WouldBlock);
}

// A pty offers neither line counters nor modem lines, and both reads report NotSupported.
TEST_F(PtyPortTest, NoCountersOrModemLinesOnAPty) {
    auto device = Open();
    ASSERT_TRUE(device);
    LineCounters counters;
    ModemLines lines;
    EXPECT_EQ(device->ReadCounters(counters), IoStatus::NotSupported);
    EXPECT_EQ(device->ReadModem(lines), IoStatus::NotSupported);
}

TEST_F(PtyPortTest, ClosedMasterIsAHangup) {
    auto device = Open();
    ASSERT_TRUE(device);
    device->ApplyLine(LineConfig{});
    // Closing the master side hangs up the line, so both a read and a write then report Hangup.
    master_.reset();
    uint8_t buf[8];
    EXPECT_EQ(device->Read(buf).status, IoStatus::Hangup);
    EXPECT_EQ(device->Write(buf).status, IoStatus::Hangup);
}

}  // namespace
}  // namespace quill::comm
