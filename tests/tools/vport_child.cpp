/*
 * Starts the built vport program with posix_spawn, with its stdout and stderr sent into two pipes
 * and TMPDIR replaced, and keeps the pid, a pidfd and the pipes' read ends. ReadLine buffers
 * stdout and cuts it at newlines, and ReadErrors drains stderr. Wait uses the pidfd to bound the
 * wait for the exit by the deadline before reaping. A child that Wait did not reap is killed and
 * reaped when the object is destroyed.
 */
#include "tests/tools/vport_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "tests/tools/testing_io.h"

extern char** environ;

namespace quill::vport::testing {
namespace {

struct Pipe {
    Fd read;
    Fd write;
};

Pipe MakePipe() {
    int fds[2];
    // Close-on-exec on both ends keeps them out of the child; the dup2 actions below still give it
    // the write ends as its stdout and stderr.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

}  // namespace

VportChild::VportChild(const std::vector<std::string>& args, const std::string& tmpdir) {
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    // TMPDIR goes first and any inherited TMPDIR is dropped, so the child sees only the given one.
    std::vector<std::string> env = {"TMPDIR=" + tmpdir};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).starts_with("TMPDIR=")) continue;
        env.emplace_back(*e);
    }
    std::vector<std::string> argStrings = {QUILL_VPORT_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // The pointers point into the strings, so argStrings and env must stay alive and unchanged
    // until posix_spawn returns.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (std::string& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    // posix_spawn returns an error number instead of setting errno, and argv[0] must be a path
    // because it does not search PATH.
    const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + argStrings[0]);
    // Through syscall(): this glibc's C++ declaration of pidfd_open does not link.
    pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    // The write ends stay with the locals out and err and end with them, so once the child exits
    // the parent's reads reach end of output.
    out_ = std::move(out.read);
    err_ = std::move(err.read);
}

VportChild::~VportChild() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::optional<std::string> VportChild::ReadLine() {
    const auto until = Clock::now() + kDeadline;
    while (true) {
        // A line already buffered is returned before any read. Bytes after its newline stay for
        // the next call, so "a\nb" gives "a" and keeps "b".
        if (const size_t end = outBuffer_.find('\n'); end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            return line;
        }
        // The deadline covers the whole call, not each read; at end of output, a trailing part
        // without a newline is never returned.
        if (!WaitReadable(out_.get(), until)) return std::nullopt;
        char buf[4096];
        const ssize_t n = ::read(out_.get(), buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        outBuffer_.append(buf, static_cast<size_t>(n));
    }
}

std::string VportChild::ReadErrors() {
    std::string all;
    const auto until = Clock::now() + kDeadline;
    char buf[4096];
    ssize_t n = 0;
    // Stops at the end of stderr, at a read error or at the deadline, whichever comes first, and
    // returns what came so far.
    while (WaitReadable(err_.get(), until) && (n = ::read(err_.get(), buf, sizeof buf)) > 0) {
        all.append(buf, static_cast<size_t>(n));
    }
    return all;
}

void VportChild::Signal(int sig) const { ::kill(pid_, sig); }

std::optional<int> VportChild::Wait() {
    // The pidfd turns readable when the child ends, so the waitpid below does not block. Past the
    // deadline reaped_ stays false, and the destructor kills the child.
    if (!WaitReadable(pidfd_.get(), Clock::now() + kDeadline)) return std::nullopt;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    // Set before the status checks, so a child ended by a signal is not signalled again by the
    // destructor.
    reaped_ = true;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace quill::vport::testing
