// Opening the record's files: appended to, never truncated, created with
// the usual mode, and refused at the start when they cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/record/traffic_record.h"
#include "tests/app/record/record_testing.h"

namespace quill::app {
namespace {

using namespace testing;

// Each pass opens and destroys a fresh record on the same paths, so "def" must follow "abc", and
// both must follow the earlier contents.
TEST(RecordOpenTest, AppendsToWhatTheFilesHeld) {
    TempDir dir;
    const RecordFiles files{PathIn(dir, "log"), PathIn(dir, "trace")};
    WriteFile(files.log, "earlier\n");
    WriteFile(files.trace, "earlier\n");
    Failures failures;
    for (const char* block : {"abc", "def"}) {
        TrafficRecord record(files, failures.Callback());
        // 3 is each literal's length; a, b and c are 61, 62 and 63 in hex.
        record.Received(reinterpret_cast<const uint8_t*>(block), 3);
    }
    EXPECT_EQ(ReadFile(files.log), "earlier\nabcdef");
    const std::vector<std::string> expected = {"", "RX 3 61 62 63", "RX 3 64 65 66"};
    EXPECT_EQ(TraceBodies(ReadFile(files.trace)), expected);  // "earlier" has no time
}

TEST(RecordOpenTest, NewFilesAreReadableByAllAndWritableByTheOwner) {
    struct Case {
        mode_t umask;
        mode_t expected;
    };
    // The files are created as 0644 and the umask only removes bits: 0644 with 077 removed is
    // 0600, while 022 and 0 leave 0644.
    const Case cases[] = {{022, 0644}, {077, 0600}, {0, 0644}};
    for (const Case& c : cases) {
        TempDir dir;
        // umask is shared by the whole process, so the old value is restored as soon as the record
        // is closed, before stat and before the next case.
        const mode_t old = ::umask(c.umask);
        { TrafficRecord record({PathIn(dir, "log"), PathIn(dir, "trace")}, nullptr); }
        ::umask(old);
        for (const char* name : {"log", "trace"}) {
            struct stat st {};
            ASSERT_EQ(::stat(PathIn(dir, name).c_str(), &st), 0);
            // Masking with 0777 drops the file-type bits from st_mode.
            EXPECT_EQ(st.st_mode & 0777, c.expected) << name << " umask " << std::oct << c.umask;
        }
    }
}

TEST(RecordOpenTest, AFileThatCannotBeOpenedIsRefusedAtTheStart) {
    TempDir dir;
    struct Case {
        const char* name;
        RecordFiles files;
        RecordFile refused;
        std::string message;
    };
    const std::string missing = PathIn(dir, "missing/x");
    const std::string fifo = PathIn(dir, "fifo");
    // This FIFO has no reader, so opening it for writing without blocking fails with "No such
    // device or address".
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Case cases[] = {
        {"log in a missing folder",
         {missing, PathIn(dir, "trace")},
         RecordFile::Log,
         missing + ": No such file or directory"},
        {"trace in a missing folder",
         {PathIn(dir, "log"), missing},
         RecordFile::Trace,
         missing + ": No such file or directory"},
        {"log is a folder",
         {PathIn(dir, ""), ""},
         RecordFile::Log,
         PathIn(dir, "") + ": Is a directory"},
        {"log is a FIFO that nobody reads",
         {fifo, ""},
         RecordFile::Log,
         fifo + ": No such device or address"},
        {"trace is the log by another name",
         {PathIn(dir, "log"), PathIn(dir, "./log")},
         RecordFile::Trace,
         PathIn(dir, "./log") + ": the same file as the log"},
    };
    for (const Case& c : cases) {
        Failures failures;
        try {
            TrafficRecord record(c.files, failures.Callback());
            // This line runs only when the constructor did not throw, which counts as a failure.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const RecordOpenError& e) {
            EXPECT_EQ(e.File(), c.refused) << c.name;
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
        // A refusal at open comes only as the exception; the callback receives no report.
        EXPECT_TRUE(failures.Reports().empty()) << c.name;
    }
}

}  // namespace
}  // namespace quill::app
