/*
 * Runs the pretend device as one poll loop over the stop descriptor, the pseudo-terminal master
 * and the close watch. Outgoing bytes live in pending_, with sent_ counting how many are already
 * written. Echo appends what it reads. The timed modes take a piece from the Source at each tick,
 * and flood takes one whenever the buffer drains. Reading pauses while the backlog is at its
 * limit, and writing is requested only while something is unsent. The loop therefore sleeps in
 * poll until a stop, a read, a write or the next tick.
 */
#include "tools/vport_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "comm/poll_wait.h"
#include "comm/termios2_linux.h"
#include "tools/vport_source.h"
#include "tools/vport_text.h"

namespace quill::vport {
namespace {

using Clock = std::chrono::steady_clock;

// One read takes at most this many bytes. Anything left over is picked up on a later pass, since
// poll reports the master readable again.
constexpr std::size_t kReadChunk = 4096;
// Past this much unsent echo, reading pauses: a reader that stalls slows the
// sender down instead of growing the backlog without end.
constexpr std::size_t kBacklogLimit = 64 * 1024;

class Device {
public:
    Device(const Pty& pty, CloseWatch& closes, Mode mode, bool quiet, std::FILE* out,
           std::FILE* err)
        : pty_(pty),
          master_(pty.master.get()),
          closes_(closes),
          mode_(mode),
          source_(mode),
          quiet_(quiet),
          out_(out),
          err_(err) {}

    // Returns true only for a stop. Each false return has written its reason to err first.
    bool Run(int stopFd) {
        const auto interval = source_.Interval();
        // The first timed piece is due at once.
        auto due = Clock::now();
        while (true) {
            const auto now = Clock::now();
            if (interval && now >= due) {
                // Wave and text pieces are dropped, never queued behind a
                // full line: a piece is only useful when it is fresh.
                std::vector<std::uint8_t> piece = source_.Next();
                if (Unsent() == 0) pending_ = std::move(piece);
                due += *interval;
                // Ticks keep a fixed cadence, but after a stall longer than one interval the
                // schedule restarts from now instead of firing the missed ticks back to back. For
                // example, with 250 ms, due 1000 and now 1600, due becomes 1250, which is past, so
                // it becomes 1850.
                if (due <= now) due = now + *interval;
            }
            if (mode_ == Mode::Flood && Unsent() == 0) pending_ = source_.Next();

            pollfd fds[3] = {{stopFd, POLLIN, 0}, {master_, 0, 0}, {closes_.fd(), POLLIN, 0}};
            // Reading stops at kBacklogLimit unsent bytes. One receive can add up to kReadChunk
            // more, so the backlog can reach 65535 + 4096 bytes.
            if (Unsent() < kBacklogLimit) fds[1].events |= POLLIN;
            if (Unsent() > 0) fds[1].events |= POLLOUT;
            // Without an interval, poll waits with no deadline.
            const auto deadline = interval ? std::optional(due) : std::nullopt;
            if (comm::PollUntil(fds, deadline) < 0) return Failed("poll");
            // A stop takes precedence over any read or write reported in the same wakeup.
            if (fds[0].revents != 0) return true;
            // TakeCloses always drains the events. Clearing the exclusive flag on the held slave
            // lets the next opener in.
            if (fds[2].revents != 0 && closes_.TakeCloses()) {
                comm::SetExclusive(pty_.slave.get(), false);
            }
            // Hang-up and error go to Receive, whose read then reports them as end of file or as a
            // failure.
            if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !Receive()) return false;
            if ((fds[1].revents & POLLOUT) && !Send()) return false;
        }
    }

private:
    // Relies on sent_ never exceeding pending_.size().
    std::size_t Unsent() const { return pending_.size() - sent_; }

    bool Receive() {
        std::uint8_t buf[kReadChunk];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // EAGAIN arises because the master is non-blocking. Both it and EINTR are retried on a
        // later pass.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (n < 0) return Failed("read");
        if (n == 0) {
            std::fprintf(err_, "quillmont-vport: the pseudo-terminal closed\n");
            return false;
        }
        const std::span<const std::uint8_t> got(buf, static_cast<std::size_t>(n));
        if (!quiet_) {
            std::fprintf(out_, "rx %s\n", HexLine(got).c_str());
            std::fflush(out_);
        }
        if (mode_ == Mode::Echo) {
            // Dropping the already written prefix first keeps sent bytes from piling up in front
            // of the new ones. In the other modes, read bytes are only printed.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent_));
            sent_ = 0;
            pending_.insert(pending_.end(), got.begin(), got.end());
        }
        return true;
    }

    bool Send() {
        const ssize_t n = ::write(master_, pending_.data() + sent_, Unsent());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (n < 0) return Failed("write");
        sent_ += static_cast<std::size_t>(n);
        // Resetting the buffer once everything is written is what lets the next timed or flood
        // piece be taken.
        if (Unsent() == 0) {
            pending_.clear();
            sent_ = 0;
        }
        return true;
    }

    bool Failed(const char* what) {
        std::fprintf(err_, "quillmont-vport: %s failed: %s\n", what, std::strerror(errno));
        return false;
    }

    const Pty& pty_;
    int master_;
    CloseWatch& closes_;
    Mode mode_;
    Source source_;
    bool quiet_;
    std::FILE* out_;
    std::FILE* err_;
    std::vector<std::uint8_t> pending_;
    std::size_t sent_ = 0;
};

}  // namespace

bool RunDevice(const Pty& pty, CloseWatch& closes, int stopFd, Mode mode, bool quiet,
               std::FILE* out, std::FILE* err) {
    return Device(pty, closes, mode, quiet, out, err).Run(stopFd);
}

}  // namespace quill::vport
