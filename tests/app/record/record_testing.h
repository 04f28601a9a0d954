// What the record's tests share: a folder of their own, the files read
// back, waits on a condition with a deadline, and the failures reported.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/record/traffic_record.h"
#include "comm/unique_fd.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {

constexpr auto kDeadline = std::chrono::seconds(10);

using comm::testing::TempDir;

// A file's path in the test's folder.
inline std::string PathIn(const TempDir& dir, const std::string& name) {
    return (dir.path() / name).string();
}

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Checks `done` until it holds or the deadline passes; its last answer.
bool WaitUntil(const std::function<bool()>& done);

// A trace line without its time: "RX 3 41 42 0D", "-- break".
std::vector<std::string> TraceBodies(const std::string& trace);

// The read end of a FIFO made in `path`, opened first so that the record
// can open the write end at once. The record's writer blocks once the pipe
// is full, until the test reads.
class FifoReader {
public:
    explicit FifoReader(const std::string& path);
    // Reads until `done` holds or the deadline passes; its last answer.
    bool ReadUntil(const std::function<bool()>& done);
    // Reads until every writer has closed the FIFO, or the deadline passes.
    bool ReadToEnd();
    // What the pipe holds when full.
    size_t Capacity() const;
    // Waits, reading nothing, until the pipe is full: a writer of more is
    // then held in its write.
    bool WaitFull() const;
    const std::string& Text() const { return text_; }

private:
    // Waits briefly for input; false at the end of the writers' input.
    bool ReadSome();

    comm::UniqueFd fd_;
    std::string text_;
};

// Collects what the writers report; thread-safe, as the callback must be.
class Failures {
public:
    TrafficRecord::Failure Callback();
    struct Report {
        std::string path, error;
    };
    std::vector<Report> Reports();
    bool WaitFor(size_t count);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

}  // namespace quill::app::testing
