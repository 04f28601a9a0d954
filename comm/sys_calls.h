// The system calls of the serial component, behind one seam so that a test
// can make any of them fail. Each wrapper first asks the fault hook; when
// the hook names an errno, the call fails with it without reaching the
// kernel. With no hook set (always, outside tests) they are the plain calls.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <span>

namespace quill::comm::sys {

enum class Call { Open, Flock, Ioctl, Poll, Read, Write, Eventfd, Pipe, Thread };

// What the hook is told: the descriptor the call works on (-1 for open,
// poll, the makers of descriptors and threads), the ioctl request, and the
// set of a poll.
struct CallSite {
    Call call;
    int fd = -1;
    unsigned long request = 0;
    std::span<const pollfd> polled = {};
};

// 0 lets the call run; anything else is the errno it fails with. Runs on
// whichever thread makes the call.
using FaultHook = int (*)(const CallSite& site);

// Set while the component is closed; nullptr restores the plain calls.
void SetFaultHook(FaultHook hook);
// For steps that are no system call of their own, such as starting a thread.
int InjectedFault(const CallSite& site);

int Open(const char* path, int flags);
int Flock(int fd, int operation);
int Ioctl(int fd, unsigned long request, void* arg);
int Ioctl(int fd, unsigned long request, int arg);
int Poll(std::span<pollfd> fds, int timeoutMs);
ssize_t Read(int fd, void* into, size_t count);
ssize_t Write(int fd, const void* from, size_t count);
int Eventfd(unsigned initial, int flags);
int Pipe(int (&fds)[2], int flags);

}  // namespace quill::comm::sys
