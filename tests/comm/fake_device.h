// A port device for tests: a socketpair stands in for the line (PollFd is
// the device's end, PeerFd the test's end), and knobs stand in for what a
// pty can't show: error counters, modem lines, failures, short writes. All
// knobs may be turned from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/port_device.h"
#include "comm/unique_fd.h"

namespace quill::comm {

enum class FakeOp { Read, Write, ReadCounters, ReadModem };

class FakeDevice : public PortDevice {
public:
    FakeDevice();  // throws std::system_error when no socketpair can be made

    int PollFd() const override { return own_.get(); }
    int PeerFd() const { return peer_.get(); }
    // Closes the test's end: reads then give Hangup, as an unplugged adapter.
    void ClosePeer();

    // Read gives Hangup at end of stream; Write never raises SIGPIPE.
    IoResult Read(std::span<uint8_t> into) override;
    IoResult Write(std::span<const uint8_t> from) override;
    // Counts the call; the input direction also discards what is unread.
    void Purge(bool input, bool output) override;
    // Records the settings and takes the input mode they imply; judges them
    // as the driver would read them back.
    bool ApplyLine(const LineConfig& config) override;
    IoStatus ReadCounters(LineCounters& out) override;
    IoStatus ReadModem(ModemLines& out) override;

    void SetCounters(const LineCounters& counters);
    // A break on the line: counted, and handed on as a USB adapter's driver
    // does, a NUL flagged as a break that the line discipline judges by the
    // applied settings, except in its raw fast path, which ignores flags.
    void ReceiveBreak();
    void SetModem(const ModemLines& lines);
    // The next ReadCounters or ReadModem answers as things are, and right
    // after it the counters and lines become these: a change that lands
    // between two requests of one sample.
    void ChangeAfterNext(FakeOp op, const LineCounters& counters, const ModemLines& lines);
    // The next call of op gives status and does nothing else. A reader
    // that polls before reading needs a byte from PeerFd to get there.
    void FailNext(FakeOp op, IoStatus status);
    // Whether a failure set by FailNext still waits for its call.
    bool Failing(FakeOp op) const;
    // ReadCounters or ReadModem calls that have answered so far (the
    // answer is taken by then).
    int Calls(FakeOp op) const;
    // Models a driver that can't make `asked` and runs the line at `made`.
    void SubstituteRate(uint32_t asked, uint32_t made);
    // At most this many bytes per Write; 0 means no limit.
    void SetMaxWriteChunk(size_t bytes);
    // The next Write waits inside the call until ReleaseWrite, so that a
    // test can act while the sending thread is in the middle of a write.
    // A held write must be released before the port is closed.
    void HoldNextWrite();
    // True once a Write is held (false after 10 s).
    bool WaitWriteHeld();
    void ReleaseWrite();

    std::vector<LineConfig> Applied() const;
    // (input, output) of each Purge call, in order.
    std::vector<std::pair<bool, bool>> PurgeCalls() const;

    // Whether an opener has handed this device out and it is still open.
    bool IsHeld() const { return held_.load(); }

private:
    friend class FakeOpener;
    friend class HeldFakeDevice;
    std::optional<IoStatus> TakeFailure(FakeOp op);
    void TakeChange(FakeOp op);  // with mutex_ held

    UniqueFd own_;
    UniqueFd peer_;
    std::atomic<bool> held_{false};

    mutable std::mutex mutex_;
    LineCounters counters_{};
    ModemLines modem_{};
    std::optional<IoStatus> failures_[4];
    std::optional<std::pair<LineCounters, ModemLines>> changes_[4];
    int calls_[4] = {};
    size_t maxWriteChunk_ = 0;
    std::condition_variable holdChanged_;
    bool holdNext_ = false;
    bool writeHeld_ = false;
    std::map<uint32_t, uint32_t> substitutes_;
    uint32_t iflag_ = 0;
    std::vector<LineConfig> applied_;
    std::vector<std::pair<bool, bool>> purgeCalls_;
};

// Hands out the prepared device (the test keeps its own handle to it). Like
// a real port it can be held by one opener at a time.
class FakeOpener : public PortOpener {
public:
    explicit FakeOpener(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}

    std::unique_ptr<PortDevice> Open(const std::string& name, OpenError& error) override;

    // The names Open was called with, in order.
    std::vector<std::string> Names() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<FakeDevice> device_;
    std::vector<std::string> names_;
};

}  // namespace quill::comm
