/*
 * Opens the record's two files and gives each its own FileWriter, turning the window thread's
 * calls into time-stamped entries pushed to those writers. Both files are opened and checked
 * before any writer is built, so a failed open or a shared file throws while no thread runs.
 * Received feeds the log and the trace; Sent, Event and LineEvents feed only the trace.
 */
#include "app/record/traffic_record.h"

#include "app/record/append_file.h"

namespace quill::app {
namespace {

comm::UniqueFd Open(RecordFile file, const std::string& path) {
    // An empty path yields an invalid descriptor, and that file gets no writer.
    if (path.empty()) return {};
    std::string error;
    comm::UniqueFd fd = OpenAppend(path, error);
    if (!fd) throw RecordOpenError(file, path, error);
    return fd;
}

}  // namespace

TrafficRecord::TrafficRecord(const RecordFiles& files, Failure onFailure, size_t boundBytes) {
    comm::UniqueFd log = Open(RecordFile::Log, files.log);
    comm::UniqueFd trace = Open(RecordFile::Trace, files.trace);
    // Two writers appending to one file would cut each other's lines.
    if (log && trace && SameRegularFile(log.get(), trace.get()))
        throw RecordOpenError(RecordFile::Trace, files.trace, "the same file as the log");
    // The log takes a copy of the callback, since the trace may still need it.
    if (log) log_.emplace(RecordFile::Log, files.log, std::move(log), boundBytes, onFailure);
    if (trace) {
        trace_.emplace(RecordFile::Trace, files.trace, std::move(trace), boundBytes,
                       std::move(onFailure));
    }
}

TrafficRecord::~TrafficRecord() = default;

void TrafficRecord::Received(const uint8_t* bytes, size_t count) {
    const RecordClock::time_point now = RecordClock::now();
    // Stopped is checked before the copy, so a failed file costs nothing. A zero count skips the
    // log, but the trace still gets its "RX 0" line.
    if (log_ && count != 0 && !log_->Stopped())
        log_->Push({now, EntryKind::Received, comm::DataBlock::CopyOf(bytes, count)});
    Trace(now, EntryKind::Received, bytes, count);
}

void TrafficRecord::Sent(const uint8_t* bytes, size_t count) {
    Trace(RecordClock::now(), EntryKind::Sent, bytes, count);
}

void TrafficRecord::Event(std::string_view text) {
    Trace(RecordClock::now(), EntryKind::Event, text.data(), text.size());
}

void TrafficRecord::LineEvents(uint32_t errorMask, uint32_t modemMask) {
    const RecordClock::time_point now = RecordClock::now();
    // All of one call's bit texts share one timestamp.
    for (const std::string& text : LineEventTexts(errorMask, modemMask))
        Trace(now, EntryKind::Event, text.data(), text.size());
}

void TrafficRecord::Trace(RecordClock::time_point time, EntryKind kind, const void* bytes,
                          size_t count) {
    if (!trace_ || trace_->Stopped()) return;
    trace_->Push({time, kind, comm::DataBlock::CopyOf(static_cast<const uint8_t*>(bytes), count)});
}

}  // namespace quill::app
