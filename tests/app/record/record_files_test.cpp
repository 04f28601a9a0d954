// The record's files as the user finds them: whole, in order, on disk while
// recording, and each trace line with the time of its event.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/record/traffic_record.h"
#include "comm/comm_types.h"
#include "tests/app/record/record_testing.h"

namespace quill::app {
namespace {

using namespace testing;

// Fills size bytes with seed*31 + i cut to a byte, so neighbouring blocks differ; seed 2, for
// example, begins 62, 63, 64.
std::vector<uint8_t> Pattern(size_t size, size_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i);
    return bytes;
}

// Builds a trace body as the record should write it: direction, byte count, then each byte as two
// uppercase hex digits, high nibble first; Body("RX", {0x61, 0x0A}) gives "RX 2 61 0A".
std::string Body(const char* direction, const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string body = std::string(direction) + " " + std::to_string(bytes.size());
    for (uint8_t b : bytes) body += {' ', kDigits[b >> 4], kDigits[b & 0xF]};
    return body;
}

// Where two long lists part first, rather than both printed whole.
template <typename T>
void ExpectSame(const std::vector<T>& got, const std::vector<T>& expected) {
    // Sizes are asserted first, so mismatch never walks past the end of expected.
    ASSERT_EQ(got.size(), expected.size());
    const auto parted = std::mismatch(got.begin(), got.end(), expected.begin());
    EXPECT_TRUE(parted.first == got.end()) << "first difference at " << parted.first - got.begin();
}

// Regular files keep up; pipes that nobody reads until the burst is over
// make each writer take a backlog of thousands of entries at once.
TEST(RecordFilesTest, ABurstArrivesWholeAndInOrder) {
    struct Case {
        const char* name;
        bool pipes;
    };
    for (const Case& c : {Case{"regular files", false}, Case{"pipes read late", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::optional<FifoReader> logPipe, tracePipe;
        // The readers hold the paths before TrafficRecord opens them, since a FIFO that nobody
        // reads is refused at open.
        if (c.pipes) logPipe.emplace(PathIn(dir, "log")), tracePipe.emplace(PathIn(dir, "trace"));
        Failures failures;
        std::vector<uint8_t> log;
        std::vector<std::string> bodies;
        {
            TrafficRecord record({PathIn(dir, "log"), PathIn(dir, "trace")}, failures.Callback());
            record.Event("open COM3 /dev/ttyUSB0 115200 8N1");
            bodies.push_back("-- open COM3 /dev/ttyUSB0 115200 8N1");
            for (size_t i = 0; i < 1500; ++i) {
                // i*7919 % 1025 spreads sizes from 0 to 1024 over the run: i=0 gives an empty
                // block, still expected as "RX 0", and i=1 gives 7919 % 1025 = 744.
                const std::vector<uint8_t> block = Pattern(i * 7919 % 1025, i);
                record.Received(block.data(), block.size());
                log.insert(log.end(), block.begin(), block.end());
                bodies.push_back(Body("RX", block));
                // At i = 0, 500 and 1000 the test also sends i%7 bytes (0, 3 and 6) and raises
                // break, framing and ring together; the trace must list them as framing error,
                // break, ring in that order.
                if (i % 500 == 0) {
                    const std::vector<uint8_t> sent = Pattern(i % 7, i + 1);
                    record.Sent(sent.data(), sent.size());
                    record.LineEvents(comm::CE_BREAK | comm::CE_FRAME, comm::MODEM_EVENT_RING);
                    bodies.insert(bodies.end(),
                                  {Body("TX", sent), "-- framing error", "-- break", "-- ring"});
                }
            }
            record.Event("close");
            bodies.push_back("-- close");
            if (c.pipes) {
                // Each trace line is a time, a space, the body and a newline; summed over all
                // bodies, this is how much the trace pipe must yield before the record closes.
                size_t traceSize = 0;  // a time is 23 characters
                for (const std::string& body : bodies) traceSize += 23 + 1 + body.size() + 1;
                // Both pipes are drained while the record is still alive, so the close is not held
                // up by unread data and no failure is reported.
                EXPECT_TRUE(
                    logPipe->ReadUntil([&] { return logPipe->Text().size() >= log.size(); }));
                EXPECT_TRUE(
                    tracePipe->ReadUntil([&] { return tracePipe->Text().size() >= traceSize; }));
            }
        }
        if (c.pipes) {
            // After the record is destroyed, what remains is read up to end of file.
            ASSERT_TRUE(logPipe->ReadToEnd());
            ASSERT_TRUE(tracePipe->ReadToEnd());
        }
        const std::string written = c.pipes ? logPipe->Text() : ReadFile(PathIn(dir, "log"));
        ExpectSame(std::vector<uint8_t>(written.begin(), written.end()), log);
        const std::string trace = c.pipes ? tracePipe->Text() : ReadFile(PathIn(dir, "trace"));
        ExpectSame(TraceBodies(trace), bodies);

        std::vector<std::string> times;
        // Each line's time is the text before its first space; the trace ends with a newline, so
        // the last find moves start to trace.size() and the loop ends.
        for (size_t start = 0; start < trace.size(); start = trace.find('\n', start) + 1)
            times.push_back(trace.substr(start, trace.find(' ', start) - start));
        // Every time has the same width, so times sorted as text are also in time order.
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        EXPECT_TRUE(failures.Reports().empty());
    }
}

// The record stays open throughout, so each block must show up in both files before the next one
// is sent; after block i the trace holds exactly i bodies.
TEST(RecordFilesTest, EachBlockReachesTheFilesWhileRecording) {
    TempDir dir;
    Failures failures;
    TrafficRecord record({PathIn(dir, "log"), PathIn(dir, "trace")}, failures.Callback());
    std::string log;
    for (size_t i = 1; i <= 3; ++i) {
        const std::string block = "block " + std::to_string(i) + "\n";
        record.Received(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        log += block;
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(PathIn(dir, "log")) == log; })) << i;
        EXPECT_TRUE(
            WaitUntil([&] { return TraceBodies(ReadFile(PathIn(dir, "trace"))).size() == i; }));
    }
}

TEST(RecordFilesTest, TheTraceTimeIsTakenWhenTheEventIsRecorded) {
    TempDir dir;
    FifoReader fifo(PathIn(dir, "trace"));
    // Only the trace path is given, and no failure callback is passed.
    TrafficRecord record({"", PathIn(dir, "trace")}, nullptr);
    // A line three times the pipe's size holds the writer in its write, with
    // the event still queued.
    const std::vector<uint8_t> large(fifo.Capacity(), 0x55);
    record.Sent(large.data(), large.size());
    // The test goes on only once the pipe is full, so the writer is stuck in the large line's
    // write before the event is queued.
    ASSERT_TRUE(fifo.WaitFull());

    // before and after bracket the Event call; the mark's time must fall between them.
    const std::string before = TraceTime(RecordClock::now());
    record.Event("mark");
    const std::string after = TraceTime(RecordClock::now());
    // A time taken when the line is written would be later than `after`.
    ASSERT_TRUE(WaitUntil([&] { return TraceTime(RecordClock::now()) > after; }));
    const std::string mark = " -- mark\n";
    // Reading drains the pipe, which lets the writer finish the large line and then write the
    // mark.
    ASSERT_TRUE(fifo.ReadUntil([&] { return fifo.Text().ends_with(mark); }));

    const std::string& text = fifo.Text();
    // text.size() - mark.size() - 1 is the last character of the mark's time; the newline found
    // before it ends the previous line, so start is where the mark's line begins.
    const size_t start = text.rfind('\n', text.size() - mark.size() - 1) + 1;
    const std::string time = text.substr(start, text.size() - mark.size() - start);
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
}

}  // namespace
}  // namespace quill::app
