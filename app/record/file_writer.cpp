#include "app/record/file_writer.h"

#include <limits.h>
#include <signal.h>

#include <vector>

#include "app/record/append_file.h"

namespace quill::app {
namespace {

// A batch goes out in writes of about this much, so that formatting a long
// backlog does not hold three times its size at once.
constexpr size_t kTraceChunk = 256 * 1024;

// How long a closing record waits for a full pipe or terminal to take more.
constexpr int kCloseWaitMs = 2000;

// A pipe named as the file and closed by its reader must fail the write
// with EPIPE, not end the program: a signal that a write raises goes to the
// writing thread, and blocked there it is dropped when the thread ends.
void BlockSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::string_view Direction(EntryKind kind) { return kind == EntryKind::Sent ? "TX" : "RX"; }

}  // namespace

FileWriter::FileWriter(RecordFile kind, std::string path, comm::UniqueFd fd, size_t boundBytes,
                       Failure onFailure)
    : kind_(kind),
      path_(std::move(path)),
      fd_(std::move(fd)),
      onFailure_(std::move(onFailure)),
      queue_(boundBytes),
      thread_([this] { Run(); }) {}

FileWriter::~FileWriter() {
    queue_.Close();
    thread_.join();
}

void FileWriter::Run() {
    BlockSigpipe();
    for (;;) {
        RecordQueue::Batch batch = queue_.Wait();
        if (!batch.failure.empty()) {
            fd_.reset();  // a removed file's space comes back now
            if (onFailure_) onFailure_(path_, batch.failure);
            return;
        }
        if (batch.entries.empty()) return;
        std::string error =
            kind_ == RecordFile::Log ? WriteLog(batch.entries) : WriteTrace(batch.entries);
        if (error.empty()) error = CheckStillNamed(fd_.get());
        if (!error.empty()) queue_.Fail(std::move(error));
    }
}

std::string FileWriter::WriteLog(std::deque<RecordEntry>& entries) {
    std::vector<iovec> parts;
    while (!entries.empty()) {
        const size_t count = std::min<size_t>(entries.size(), IOV_MAX);
        parts.clear();
        size_t cost = 0;
        for (size_t i = 0; i < count; ++i) {
            comm::DataBlock& block = entries[i].bytes;
            parts.push_back({block.data(), block.size()});
            cost += RecordQueue::Cost(entries[i]);
        }
        std::string error = Write(parts);
        entries.erase(entries.begin(), entries.begin() + static_cast<ptrdiff_t>(count));
        queue_.Written(cost);
        if (!error.empty()) return error;
    }
    return {};
}

std::string FileWriter::WriteTrace(std::deque<RecordEntry>& entries) {
    std::string lines;
    while (!entries.empty()) {
        lines.clear();
        size_t cost = 0;
        while (!entries.empty() && lines.size() < kTraceChunk) {
            const RecordEntry& entry = entries.front();
            const std::string time = TraceTime(entry.time);
            const comm::DataBlock& bytes = entry.bytes;
            if (entry.kind == EntryKind::Event) {
                const auto* text = reinterpret_cast<const char*>(bytes.data());
                AppendEventLine(lines, time, std::string_view(text, text ? bytes.size() : 0));
            } else {
                AppendBlockLine(lines, time, Direction(entry.kind), bytes.data(), bytes.size());
            }
            cost += RecordQueue::Cost(entry);
            entries.pop_front();
        }
        iovec part{lines.data(), lines.size()};
        std::string error = Write({&part, 1});
        queue_.Written(cost);
        if (!error.empty()) return error;
    }
    return {};
}

std::string FileWriter::Write(std::span<iovec> parts) {
    std::string error;
    while (WriteAll(fd_.get(), parts, error) == WriteStatus::Full && Room(error)) {
    }
    return error;
}

bool FileWriter::Room(std::string& error) {
    const RoomStatus now = WaitForRoom(fd_.get(), queue_.AttentionFd(), -1, error);
    if (now != RoomStatus::Woken) return now == RoomStatus::Room;
    if (queue_.Failed()) {
        error = "given up";  // the queue keeps its own reason, and reports that
        return false;
    }
    const RoomStatus last = WaitForRoom(fd_.get(), -1, kCloseWaitMs, error);
    if (last == RoomStatus::TimedOut) error = "the file took nothing for 2 s at the close";
    return last == RoomStatus::Room;
}

}  // namespace quill::app
