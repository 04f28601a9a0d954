/*
 * Each wrapper asks the fault hook before making the real call. The hook is held in an atomic.
 * When the hook returns a nonzero errno, the wrapper sets errno to it and returns -1 without
 * entering the kernel. InjectedFault runs the same check for steps that are not a system call of
 * their own.
 */
#include "sys_calls.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quill::comm::sys {
namespace {

// Atomic: the threads make calls while a test swaps the hook between runs.
std::atomic<FaultHook> faultHook{nullptr};

// True, with errno set, when the hook fails this call.
bool Fails(const CallSite& site) {
    // A zero answer leaves errno untouched, so only the real call sets it.
    const int err = InjectedFault(site);
    if (err == 0) return false;
    errno = err;
    return true;
}

}  // namespace

void SetFaultHook(FaultHook hook) { faultHook.store(hook, std::memory_order_release); }

int InjectedFault(const CallSite& site) {
    const FaultHook hook = faultHook.load(std::memory_order_acquire);
    return hook ? hook(site) : 0;
}

int Open(const char* path, int flags) {
    if (Fails({Call::Open})) return -1;
    return ::open(path, flags);
}

int Flock(int fd, int operation) {
    if (Fails({Call::Flock, fd})) return -1;
    return ::flock(fd, operation);
}

int Ioctl(int fd, unsigned long request, void* arg) {
    if (Fails({Call::Ioctl, fd, request})) return -1;
    return ::ioctl(fd, request, arg);
}

int Ioctl(int fd, unsigned long request, int arg) {
    if (Fails({Call::Ioctl, fd, request})) return -1;
    return ::ioctl(fd, request, arg);
}

int Poll(std::span<pollfd> fds, int timeoutMs) {
    // The poll set goes to the hook so that a test can fail one particular wait by what it polls.
    if (Fails({Call::Poll, -1, 0, fds})) return -1;
    return ::poll(fds.data(), fds.size(), timeoutMs);
}

ssize_t Read(int fd, void* into, size_t count) {
    if (Fails({Call::Read, fd})) return -1;
    return ::read(fd, into, count);
}

ssize_t Write(int fd, const void* from, size_t count) {
    if (Fails({Call::Write, fd})) return -1;
    return ::write(fd, from, count);
}

int Eventfd(unsigned initial, int flags) {
    if (Fails({Call::Eventfd})) return -1;
    return ::eventfd(initial, flags);
}

// pipe2 applies flags such as O_CLOEXEC when the pipe is made, not by a later fcntl.
int Pipe(int (&fds)[2], int flags) {
    if (Fails({Call::Pipe})) return -1;
    return ::pipe2(fds, flags);
}

}  // namespace quill::comm::sys
