// The traffic record: every received byte appended raw to a log file, and
// one line per event appended to a trace file (trace_format.h). No Qt, so
// that a test program in the real-driver guest can link it too.
//
// How it works: each file has a writer thread of its own (file_writer.h),
// fed through a bounded queue (record_queue.h). The calling thread only
// copies the bytes into a block, stamps the time, and moves the block into
// the queue, waking the writer when the queue turns non-empty; the writer
// takes the whole backlog and writes it in a few large writes, so blocks
// reach the file as they come, not at exit. The files stand apart: a file
// whose write fails, that is removed, or whose writer falls the bound
// behind is reported once and stops, and the other one carries on. The
// files are non-blocking: a pipe or terminal that is full is polled
// together with the queue, so that neither a reader that stops reading nor
// the close waits on it for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/record/file_writer.h"

namespace quill::app {

// An empty path: that file is not recorded.
struct RecordFiles {
    std::string log, trace;
};

// A file that could not be opened: "<path>: <strerror text>".
class RecordOpenError : public std::runtime_error {
public:
    RecordOpenError(RecordFile file, const std::string& path, const std::string& error)
        : std::runtime_error(path + ": " + error), file_(file) {}
    RecordFile File() const { return file_; }

private:
    RecordFile file_;
};

// What each file may hold in memory before it counts as failed; the two
// together stay under 64 MiB.
inline constexpr size_t kRecordBound = size_t{32} << 20;

class TrafficRecord {
public:
    // Called on a writer thread, at most once per file, and for the two files
    // possibly at the same time, also while the destructor waits: it may
    // only post to the caller's thread (and must not destroy the record).
    using Failure = FileWriter::Failure;

    // Opens both files, appending, before any thread starts. Throws
    // RecordOpenError when one cannot be opened (a FIFO without a reader
    // included), or when both name one regular file; std::system_error when
    // the kernel cannot give a thread or an eventfd.
    TrafficRecord(const RecordFiles& files, Failure onFailure, size_t boundBytes = kRecordBound);
    // Writes what is queued, then joins the writers. A pipe or terminal that
    // takes nothing for 2 s by then is given up, and reported.
    ~TrafficRecord();
    TrafficRecord(const TrafficRecord&) = delete;
    TrafficRecord& operator=(const TrafficRecord&) = delete;

    // The calling thread's part only: a copy and a queue push per file,
    // never a write, never a wait for the writers.
    void Received(const uint8_t* bytes, size_t count);        // log, and an RX line
    void Sent(const uint8_t* bytes, size_t count);            // a TX line
    void Event(std::string_view text);                        // a "--" line
    void LineEvents(uint32_t errorMask, uint32_t modemMask);  // a "--" line per bit

private:
    void Trace(RecordClock::time_point time, EntryKind kind, const void* bytes, size_t count);

    std::optional<FileWriter> log_;
    std::optional<FileWriter> trace_;
};

}  // namespace quill::app
