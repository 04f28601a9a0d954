// A file of the record that fails: reported once, stopped, and the other
// file carries on with nothing lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/record/traffic_record.h"
#include "comm/data_block.h"
#include "tests/app/record/record_testing.h"

namespace quill::app {
namespace {

using namespace testing;

enum class Fault { None, DevFull, Removed, ReaderGone };

const char* FaultText(Fault fault) {
    switch (fault) {
        case Fault::DevFull:
            return "No space left on device";
        case Fault::Removed:
            return "the file was removed";
        case Fault::ReaderGone:
            return "Broken pipe";
        default:
            return "";
    }
}

TEST(RecordFailureTest, AFailingFileIsReportedOnceAndTheOtherCarriesOn) {
    struct Case {
        const char* name;
        Fault log, trace;
    };
    const Case cases[] = {
        {"log on a full disk", Fault::DevFull, Fault::None},
        {"trace on a full disk", Fault::None, Fault::DevFull},
        {"log removed", Fault::Removed, Fault::None},
        {"trace removed", Fault::None, Fault::Removed},
        {"the log's reader gone", Fault::ReaderGone, Fault::None},
        {"both on a full disk", Fault::DevFull, Fault::DevFull},
    };
    const std::string block = "0123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RecordFiles files{PathIn(dir, "log"), PathIn(dir, "trace")};
        const Fault faults[] = {c.log, c.trace};
        std::string* paths[] = {&files.log, &files.trace};
        std::optional<FifoReader> readers[2];
        std::vector<Failures::Report> expected;
        for (size_t f = 0; f < 2; ++f) {
            if (faults[f] == Fault::DevFull) *paths[f] = "/dev/full";
            if (faults[f] == Fault::ReaderGone) readers[f].emplace(*paths[f]);
            if (faults[f] != Fault::None) expected.push_back({*paths[f], FaultText(faults[f])});
        }
        Failures failures;
        {
            TrafficRecord record(files, failures.Callback());
            record.Received(bytes, block.size());
            for (size_t f = 0; f < 2; ++f) {
                if (faults[f] == Fault::ReaderGone) readers[f].reset();
                if (faults[f] != Fault::Removed) continue;
                ASSERT_TRUE(WaitUntil([&] { return !ReadFile(*paths[f]).empty(); }));
                ASSERT_EQ(::unlink(paths[f]->c_str()), 0);
            }
            for (int i = 1; i < 100; ++i) record.Received(bytes, block.size());
            ASSERT_TRUE(failures.WaitFor(expected.size()));
            for (int i = 0; i < 100; ++i) record.Received(bytes, block.size());
        }
        // The two writers may report in either order.
        std::vector<Failures::Report> reports = failures.Reports();
        if (reports.size() == 2 && reports[0].path != files.log) std::swap(reports[0], reports[1]);
        ASSERT_EQ(reports.size(), expected.size());
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].path, expected[i].path);
            EXPECT_EQ(reports[i].error, expected[i].error);
        }
        if (c.log == Fault::None) {
            EXPECT_EQ(ReadFile(files.log).size(), 200 * block.size());
        }
        if (c.trace == Fault::None) {
            EXPECT_EQ(TraceBodies(ReadFile(files.trace)).size(), 200u);
        }
    }
}

TEST(RecordFailureTest, AWriterThatFallsTheBoundBehindIsStoppedAndItsBlocksFreed) {
    TempDir dir;
    FifoReader fifo(PathIn(dir, "log"));
    Failures failures;
    constexpr size_t kBound = size_t{1} << 20;
    constexpr size_t kBlock = 4096;
    std::string sent;
    {
        TrafficRecord record({PathIn(dir, "log"), ""}, failures.Callback(), kBound);
        // Nobody reads the pipe: the writer stays in its first write.
        for (size_t i = 0; i < 4 * kBound / kBlock; ++i) {
            const std::string block(kBlock, static_cast<char>('a' + i % 26));
            record.Received(reinterpret_cast<const uint8_t*>(block.data()), block.size());
            sent += block;
        }
        // What waited was freed; what the writer holds is within the bound.
        EXPECT_LE(comm::DataBlock::Live(), kBound / kBlock);
        // Reported while the pipe still takes nothing: the writer gives up
        // its write at once.
        EXPECT_TRUE(failures.WaitFor(1));
        record.Received(reinterpret_cast<const uint8_t*>(sent.data()), kBlock);
    }
    ASSERT_EQ(failures.Reports().size(), 1u);
    EXPECT_EQ(failures.Reports()[0].path, PathIn(dir, "log"));
    EXPECT_EQ(failures.Reports()[0].error, "writing fell 1 MiB behind");
    // The file holds the start of the stream, without a gap; on a busy
    // machine the writer may not have begun before the bound was passed.
    ASSERT_TRUE(fifo.ReadToEnd());
    EXPECT_EQ(sent.compare(0, fifo.Text().size(), fifo.Text()), 0);
    EXPECT_EQ(comm::DataBlock::Live(), 0u);
}

// A pipe whose reader never reads would hold the close, and the program's
// exit, for ever; the writer gives it a last while, then gives it up.
TEST(RecordFailureTest, AReaderThatTakesNothingDoesNotHoldTheClose) {
    TempDir dir;
    FifoReader fifo(PathIn(dir, "log"));
    Failures failures;
    {
        TrafficRecord record({PathIn(dir, "log"), ""}, failures.Callback());
        const std::vector<uint8_t> block(2 * fifo.Capacity(), 0x55);
        record.Received(block.data(), block.size());
        ASSERT_TRUE(fifo.WaitFull());
    }
    ASSERT_EQ(failures.Reports().size(), 1u);
    EXPECT_EQ(failures.Reports()[0].error, "the file took nothing for 2 s at the close");
}

}  // namespace
}  // namespace quill::app
