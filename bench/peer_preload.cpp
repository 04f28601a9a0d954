// Preloaded into the graphical peers of the whole-program benchmarks only.
//
// A pty slave answers the modem-line requests with ENOTTY on this kernel:
// both peers close the port when TIOCMGET fails, and CuteCom stops on an
// error dialog when setting DTR/RTS (TIOCMBIC) does. Here the lines read as
// up and setting them succeeds without effect.
// And a peer must never open a real port of the machine, so any device
// under /dev/tty<letter> or /dev/serial/ is refused before it is touched.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Unix98 pty slaves have majors 136 to 143.
bool isPtySlave(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}

bool forbidden(const char* path) {
    if (!path) return false;
    if (std::strncmp(path, "/dev/serial/", 12) == 0) return true;
    // /dev/tty alone, the controlling terminal, stays allowed.
    return std::strncmp(path, "/dev/tty", 8) == 0 && path[8] >= 'A' && path[8] <= 'z';
}

bool takesMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);

int guardedOpen(OpenFn real, const char* path, int flags, mode_t mode) {
    if (forbidden(path)) {
        errno = EACCES;
        return -1;
    }
    return real(path, flags, mode);
}

int guardedOpenat(OpenatFn real, int dir, const char* path, int flags, mode_t mode) {
    if (forbidden(path)) {
        errno = EACCES;
        return -1;
    }
    return real(dir, path, flags, mode);
}

}  // namespace

extern "C" {

int ioctl(int fd, unsigned long request, ...) {
    static const auto real = next<int (*)(int, unsigned long, ...)>("ioctl");
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    const int rc = real(fd, request, arg);
    if (rc != -1 || errno != ENOTTY || !isPtySlave(fd)) return rc;
    if (request == TIOCMGET && arg) {
        *static_cast<int*>(arg) = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    } else if (request != TIOCMBIS && request != TIOCMBIC && request != TIOCMSET) {
        return rc;
    }
    errno = 0;
    return 0;
}

// The mode argument follows the flags only when they create a file.
#define QUILL_MODE_AFTER(flags)    \
    mode_t mode = 0;               \
    if (takesMode(flags)) {        \
        va_list ap;                \
        va_start(ap, flags);       \
        mode = va_arg(ap, mode_t); \
        va_end(ap);                \
    }

#define QUILL_GUARD_OPEN(name, nameat)                      \
    int name(const char* path, int flags, ...) {            \
        static const auto real = next<OpenFn>(#name);       \
        QUILL_MODE_AFTER(flags)                             \
        return guardedOpen(real, path, flags, mode);        \
    }                                                       \
    int nameat(int dir, const char* path, int flags, ...) { \
        static const auto real = next<OpenatFn>(#nameat);   \
        QUILL_MODE_AFTER(flags)                             \
        return guardedOpenat(real, dir, path, flags, mode); \
    }

QUILL_GUARD_OPEN(open, openat)
QUILL_GUARD_OPEN(open64, openat64)

}  // extern "C"
