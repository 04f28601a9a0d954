/*
 * Wraps the POSIX calls the record's writers make on their files: a non-blocking append open, a
 * same-file check by device and inode, a gathered write, a poll for room and a link-count check.
 * Failures come back as a status plus strerror-style text from ErrnoText. WriteAll and WaitForRoom
 * take turns: WriteAll returns Full with `parts` trimmed to what is left, WaitForRoom waits, and
 * WriteAll is called again with the same span.
 */
#include "app/record/append_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quill::app {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

comm::UniqueFd OpenAppend(const std::string& path, std::string& error) {
    // O_NOCTTY: a terminal named as the file must not become the program's.
    comm::UniqueFd fd(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
    if (!fd) error = ErrnoText(errno);
    return fd;
}

// Only `a` is tested for a regular file; equal device and inode make `b` that same file. A failed
// fstat on either gives false.
bool SameRegularFile(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

WriteStatus WriteAll(int fd, std::span<iovec>& parts, std::string& error) {
    // Drops each iovec the count covers whole, then moves the first partial one forward. Lengths 4
    // and 6 with 7 written: the first goes, and the second keeps 3 bytes from offset 3.
    auto dropWritten = [&](size_t bytes) {
        while (!parts.empty() && bytes >= parts.front().iov_len) {
            bytes -= parts.front().iov_len;
            parts = parts.subspan(1);
        }
        if (!parts.empty()) {
            parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + bytes;
            parts.front().iov_len -= bytes;
        }
    };
    // Drops leading empty iovecs, so an all-empty span returns Done without a writev whose 0 would
    // read as a failure.
    dropWritten(0);
    while (!parts.empty()) {
        // writev takes at most IOV_MAX iovecs; the rest go in later rounds.
        const int batch = static_cast<int>(std::min<size_t>(parts.size(), IOV_MAX));
        const ssize_t wrote = ::writev(fd, parts.data(), batch);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WriteStatus::Full;
        // A file that takes nothing without an error would loop for ever.
        if (wrote <= 0) {
            error = ErrnoText(wrote < 0 ? errno : EIO);
            return WriteStatus::Failed;
        }
        dropWritten(static_cast<size_t>(wrote));
    }
    return WriteStatus::Done;
}

RoomStatus WaitForRoom(int fd, int wakeFd, int timeoutMs, std::string& error) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};  // a negative fd is left out
    const int ready = ::poll(p, 2, timeoutMs);
    // EINTR goes on past the checks below and comes out as Room, so the caller's next write
    // decides.
    if (ready < 0 && errno != EINTR) {
        error = ErrnoText(errno);
        return RoomStatus::Failed;
    }
    if (ready == 0) return RoomStatus::TimedOut;
    // An error or hang-up on the file counts as room: the write tells which.
    return ready > 0 && p[0].revents == 0 ? RoomStatus::Woken : RoomStatus::Room;
}

std::string CheckStillNamed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ErrnoText(errno);
    // A link count of 0 means every name of the file was unlinked.
    return st.st_nlink == 0 ? "the file was removed" : "";
}

}  // namespace quill::app
