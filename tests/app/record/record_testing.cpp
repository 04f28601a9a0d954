/*
 * Helpers the record's tests share: whole-file reads and writes, polling waits bounded by
 * kDeadline, splitting trace text into per-line bodies, a FIFO reader that gathers what a writer
 * sends, and a mutex-guarded list of failure reports. ReadUntil and ReadToEnd both drive ReadSome,
 * which polls briefly and appends whatever arrived to text_. WaitFull reads nothing and only
 * watches how many bytes the pipe holds. Failures hands out a callback that appends under mutex_
 * and wakes any WaitFor.
 */
#include "tests/app/record/record_testing.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quill::app::testing {

// A file that cannot be opened yields an empty string, because streaming an unopened buffer
// inserts nothing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when WriteFile returns; an existing file is truncated.
    std::ofstream(path, std::ios::binary) << text;
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        // After the deadline the condition gets one last check, so a condition that came true
        // during the final sleep still counts.
        if (std::chrono::steady_clock::now() > until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> TraceBodies(const std::string& trace) {
    std::vector<std::string> bodies;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        // A line with no space, such as an empty line, gives an empty body, so the result keeps
        // one entry per line; "T RX 0" gives "RX 0".
        bodies.push_back(space == std::string::npos ? "" : line.substr(space + 1));
    }
    return bodies;
}

FifoReader::FifoReader(const std::string& path) {
    // The path must not exist yet: mkfifo fails on an existing path and the constructor throws.
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // O_NONBLOCK lets the read end open with no writer present, where a blocking open would wait
    // for one.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_) throw std::runtime_error("cannot open the FIFO");
}

bool FifoReader::ReadSome() {
    pollfd p{fd_.get(), POLLIN, 0};
    // A poll timeout or error returns true, so only a read of zero bytes ends the input.
    if (::poll(&p, 1, 10) <= 0) return true;
    char buffer[65536];
    // A failed read (-1) appends nothing and still returns true, so the callers keep trying.
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got > 0) text_.append(buffer, static_cast<size_t>(got));
    return got != 0;
}

bool FifoReader::ReadUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        // No writer yet or any more: poll answers at once, so look again later.
        if (!ReadSome()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool FifoReader::ReadToEnd() {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    // Returns true only once ReadSome reports the end; if the deadline passes first, text_ keeps
    // what was read so far.
    while (ReadSome())
        if (std::chrono::steady_clock::now() > until) return false;
    return true;
}

size_t FifoReader::Capacity() const {
    // F_GETPIPE_SZ is Linux-specific and gives the pipe buffer's size in bytes.
    const int size = ::fcntl(fd_.get(), F_GETPIPE_SZ);
    if (size <= 0) throw std::runtime_error("no pipe size");
    return static_cast<size_t>(size);
}

bool FifoReader::WaitFull() const {
    const size_t capacity = Capacity();
    return WaitUntil([&] {
        int held = 0;
        // FIONREAD gives the bytes waiting unread; the pipe counts as full once that reaches the
        // capacity.
        return ::ioctl(fd_.get(), FIONREAD, &held) == 0 && static_cast<size_t>(held) >= capacity;
    });
}

TrafficRecord::Failure Failures::Callback() {
    return [this](const std::string& path, const std::string& error) {
        std::lock_guard lock(mutex_);
        // The callback captures this, so the Failures object must outlive every writer that may
        // still call it.
        reports_.push_back({path, error});
        changed_.notify_all();
    };
}

std::vector<Failures::Report> Failures::Reports() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can inspect it while writers keep adding.
    return reports_;
}

bool Failures::WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting and on each wakeup, so reports that came earlier
    // count; false means fewer than count arrived by the deadline.
    return changed_.wait_for(lock, kDeadline, [&] { return reports_.size() >= count; });
}

}  // namespace quill::app::testing
