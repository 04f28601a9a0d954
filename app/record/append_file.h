// The record's files at the OS boundary: opened for appending, written
// whole, and errno turned into the text that the failure report shows.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <string>

#include "comm/unique_fd.h"

namespace quill::app {

// Text of an errno value, as strerror gives it ("No space left on device").
std::string ErrnoText(int err);

// Opens `path` for appending, creating it 0644 (less the umask); an existing
// file is never truncated. On failure an invalid descriptor and `error` set.
comm::UniqueFd OpenAppend(const std::string& path, std::string& error);

// True when the two descriptors are one regular file. A device (/dev/null)
// may well take both.
bool SameRegularFile(int a, int b);

// Writes every byte of the iovecs, in order, retrying short writes and
// EINTR. Empty when all went; else the error's text. The iovecs are
// consumed: their bases and lengths change.
std::string WriteAll(int fd, iovec* parts, size_t count);

// Empty while the file still has a name; else why it has none. A file
// unlinked under the writer would take writes that nobody can ever read,
// and hold the disk space until closed.
std::string CheckStillNamed(int fd);

}  // namespace quill::app
