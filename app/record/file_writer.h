// One file of the record and the thread that writes it. The log gets the
// received blocks as they are, gathered into one writev per batch; the trace
// gets each entry as a line, formatted on this thread into one buffer per
// batch. The first write error, a removal of the file, or a queue that fell
// past its bound stops the file: it is reported once, and what comes later
// is refused without a copy.
#pragma once

#include <sys/uio.h>

#include <functional>
#include <span>
#include <string>
#include <thread>

#include "app/record/record_queue.h"
#include "comm/unique_fd.h"

namespace quill::app {

enum class RecordFile : uint8_t { Log, Trace };

class FileWriter {
public:
    // Runs on the writer thread, once.
    using Failure = std::function<void(const std::string& path, const std::string& error)>;

    // Throws std::system_error when the kernel cannot give an eventfd.
    FileWriter(RecordFile kind, std::string path, comm::UniqueFd fd, size_t boundBytes,
               Failure onFailure);
    // Writes what is queued, then joins. A pipe or terminal that takes
    // nothing for 2 s by then is given up, and reported.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool Stopped() const { return queue_.Failed(); }
    void Push(RecordEntry entry) { queue_.Push(std::move(entry)); }

private:
    void Run();
    // Each returns the error's text, empty when all went.
    std::string WriteLog(std::deque<RecordEntry>& entries);
    std::string WriteTrace(std::deque<RecordEntry>& entries);
    std::string Write(std::span<iovec> parts);
    // True once a full file has room; false, with `error` set, when it is
    // given up: at once when the queue failed, after 2 s when it closed.
    bool Room(std::string& error);

    const RecordFile kind_;
    const std::string path_;
    comm::UniqueFd fd_;
    Failure onFailure_;
    RecordQueue queue_;
    std::thread thread_;  // last: starts once the rest is there
};

}  // namespace quill::app
