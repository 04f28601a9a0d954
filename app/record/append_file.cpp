#include "app/record/append_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quill::app {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

comm::UniqueFd OpenAppend(const std::string& path, std::string& error) {
    // O_NOCTTY: a terminal named as the file must not become the program's.
    comm::UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd) error = ErrnoText(errno);
    return fd;
}

bool SameRegularFile(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string WriteAll(int fd, iovec* parts, size_t count) {
    while (count > 0 && parts->iov_len == 0) ++parts, --count;
    while (count > 0) {
        const int batch = static_cast<int>(std::min<size_t>(count, IOV_MAX));
        const ssize_t wrote = ::writev(fd, parts, batch);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return ErrnoText(errno);
        }
        if (wrote == 0) return ErrnoText(EIO);  // a file that takes nothing would loop forever
        size_t left = static_cast<size_t>(wrote);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts, --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return {};
}

std::string CheckStillNamed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ErrnoText(errno);
    return st.st_nlink == 0 ? "the file was removed" : "";
}

}  // namespace quill::app
