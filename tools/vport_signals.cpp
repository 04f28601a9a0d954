#include "tools/vport_signals.h"

#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quill::vport {

StopSignals::StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    if (::sigprocmask(SIG_BLOCK, &set, &old_) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot block signals");
    }
    fd_.reset(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd_) {
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &old_, nullptr);
        throw std::system_error(error, std::generic_category(), "cannot watch signals");
    }
}

StopSignals::~StopSignals() {
    fd_.reset();
    // Unblocking a signal still pending would turn a clean stop into death by it.
    sigset_t pending;
    sigemptyset(&pending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&pending, sig);
    const timespec none{};
    while (::sigtimedwait(&pending, nullptr, &none) > 0) {
    }
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

void StopWithParent() {
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the request took effect.
    if (::getppid() != parent) ::kill(::getpid(), SIGTERM);
}

}  // namespace quill::vport
