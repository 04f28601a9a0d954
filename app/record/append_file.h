// The record's files at the OS boundary: opened for appending, written
// whole, and errno turned into the text that the failure report shows.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <span>
#include <string>

#include "comm/unique_fd.h"

namespace quill::app {

// Text of an errno value, as strerror gives it ("No space left on device").
std::string ErrnoText(int err);

// Opens `path` for appending, creating it 0644 (less the umask); an existing
// file is never truncated. Non-blocking, so that a full pipe or terminal is
// polled (WaitForRoom), and a FIFO without a reader fails at once rather
// than hanging the start. On failure an invalid descriptor and `error` set.
comm::UniqueFd OpenAppend(const std::string& path, std::string& error);

// True when the two descriptors are one regular file. A device (/dev/null)
// may well take both.
bool SameRegularFile(int a, int b);

enum class WriteStatus { Done, Full, Failed };

// Writes the iovecs in order, retrying short writes and EINTR, until all
// went, a pipe or terminal is full (poll it with WaitForRoom, then call
// again: `parts` keeps what is left), or an error, whose text goes to
// `error`.
WriteStatus WriteAll(int fd, std::span<iovec>& parts, std::string& error);

enum class RoomStatus { Room, Woken, TimedOut, Failed };

// Polls `fd` for room together with `wakeFd` (-1: none), for at most
// `timeoutMs` (-1: for ever). A signal counts as room: the write that
// follows tells.
RoomStatus WaitForRoom(int fd, int wakeFd, int timeoutMs, std::string& error);

// Empty while the file still has a name; else why it has none. A file
// unlinked under the writer would take writes that nobody can ever read,
// and hold the disk space until closed.
std::string CheckStillNamed(int fd);

}  // namespace quill::app
