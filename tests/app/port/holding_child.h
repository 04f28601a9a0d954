// Another process that holds a device open, as a terminal program would:
// with flock(LOCK_EX), or with TIOCEXCL alone. The child does nothing but
// system calls between fork and exit, so forking a threaded test is safe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "comm/unique_fd.h"

namespace quill::app::testing {

enum class Guard { Flock, Exclusive };

class HoldingChild {
public:
    // `name` (at most 15 characters) becomes the child's /proc/PID/comm.
    HoldingChild(const std::string& device, Guard guard, const char* name) {
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        comm::UniqueFd readyEnd(ready[0]), readyWriter(ready[1]);
        if (::pipe2(release, O_CLOEXEC) != 0) return;
        comm::UniqueFd releaseReader(release[0]);
        release_.reset(release[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Its copy of the test's end would keep the pipe open for ever.
            ::close(release_.get());
            Hold(device.c_str(), guard, name, readyWriter.get(), releaseReader.get());
        }
        readyWriter.reset();
        // One byte once the device is held; the end of the pipe if it failed.
        pollfd p{readyEnd.get(), POLLIN, 0};
        char byte = 0;
        held_ = pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(readyEnd.get(), &byte, 1) == 1;
    }
    ~HoldingChild() {
        release_.reset();
        if (pid_ <= 0) return;
        if (!held_) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }

private:
    [[noreturn]] static void Hold(const char* device, Guard guard, const char* name, int ready,
                                  int release) {
        ::prctl(PR_SET_NAME, name);
        const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) ::_exit(2);
        const bool guarded = guard == Guard::Flock ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                                                   : ::ioctl(fd, TIOCEXCL) == 0;
        if (!guarded || ::write(ready, "x", 1) != 1) ::_exit(3);
        // Held until the test closes its end.
        char byte = 0;
        while (::read(release, &byte, 1) > 0) {
        }
        ::_exit(0);
    }

    comm::UniqueFd release_;
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace quill::app::testing
