/*
 * Builds a pseudo-terminal pair in order: it opens the master, unlocks it, makes it non-blocking,
 * opens the slave by name and puts it in raw mode. At the first failing step it throws
 * std::system_error with errno and a short reason.
 */
#include "tools/vport_pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <cerrno>
#include <system_error>

namespace quill::vport {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

Pty OpenPty() {
    Pty pty;
    // O_NOCTTY keeps the master from becoming this process's controlling terminal.
    pty.master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!pty.master) Fail("cannot create a pseudo-terminal");
    if (::grantpt(pty.master.get()) != 0 || ::unlockpt(pty.master.get()) != 0) {
        Fail("cannot unlock the pseudo-terminal");
    }
    const int flags = ::fcntl(pty.master.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pty.master.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        Fail("cannot make the pseudo-terminal non-blocking");
    }
    char name[128];
    // ptsname_r returns its error instead of setting errno, so the error is copied into errno for
    // Fail.
    if (const int error = ::ptsname_r(pty.master.get(), name, sizeof name); error != 0) {
        errno = error;
        Fail("cannot name the pseudo-terminal");
    }
    pty.device = name;
    pty.slave.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!pty.slave) Fail("cannot open the pseudo-terminal's device");
    termios mode{};
    if (::tcgetattr(pty.slave.get(), &mode) != 0) Fail("cannot read the line settings");
    ::cfmakeraw(&mode);
    if (::tcsetattr(pty.slave.get(), TCSANOW, &mode) != 0) Fail("cannot set raw mode");
    return pty;
}

}  // namespace quill::vport
