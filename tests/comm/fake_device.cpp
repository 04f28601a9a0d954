/*
 * A fake serial device built on a Unix socket pair: the component reads and writes its own end
 * without waiting, while the test drives the peer end as the far side of the line. FakeOpener
 * hands out a HeldFakeDevice that forwards every call to the shared FakeDevice and marks it held
 * until destroyed, so a second open fails. Tests can stage a one-shot failure per operation, hold
 * the next write until released, cap write sizes, substitute a baud rate and stage counter or
 * modem changes that appear after the next read of them. The mutex guards this test-set state; the
 * socket calls themselves run outside it.
 */
#include "tests/comm/fake_device.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "comm/line_settings.h"
#include "comm/os_error.h"

namespace quill::comm {

namespace {

// A closed peer is what a removed device looks like.
IoStatus SocketStatus(int err) {
    // EPIPE and ECONNRESET become Hangup; any other errno goes through IoStatusFromErrno.
    return err == EPIPE || err == ECONNRESET ? IoStatus::Hangup : IoStatusFromErrno(err);
}

}  // namespace

// What the component holds: forwards to the shared fake and marks it held
// for as long as it is open.
class HeldFakeDevice : public PortDevice {
public:
    explicit HeldFakeDevice(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}
    // Clearing held_ on destruction lets the opener hand the device out again once the component
    // has closed it.
    ~HeldFakeDevice() override { device_->held_.store(false); }

    int PollFd() const override { return device_->PollFd(); }
    IoResult Read(std::span<uint8_t> into) override { return device_->Read(into); }
    IoResult Write(std::span<const uint8_t> from) override { return device_->Write(from); }
    void Purge(bool input, bool output) override { device_->Purge(input, output); }
    bool ApplyLine(const LineConfig& config) override {
        const bool taken = device_->ApplyLine(config);
        // Copies the input mode the fake just computed onto this wrapper, so the mode seen through
        // the held device matches the fake's.
        SetInputMode(device_->GetInputMode());
        return taken;
    }
    IoStatus ReadCounters(LineCounters& out) override { return device_->ReadCounters(out); }
    IoStatus ReadModem(ModemLines& out) override { return device_->ReadModem(out); }

private:
    std::shared_ptr<FakeDevice> device_;
};

FakeDevice::FakeDevice() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    own_.reset(fds[0]);
    peer_.reset(fds[1]);
    ::fcntl(own_.get(), F_SETFL, ::fcntl(own_.get(), F_GETFL) | O_NONBLOCK);
}

void FakeDevice::ClosePeer() { peer_.reset(); }

std::optional<IoStatus> FakeDevice::TakeFailure(FakeOp op) {
    std::lock_guard lock(mutex_);
    auto& failure = failures_[static_cast<int>(op)];
    // A staged failure is consumed by the first call that finds it and is counted as a call;
    // without one, counting is left to the caller, so ReadCounters and ReadModem count their
    // successes while Read and Write count only failures.
    if (failure) ++calls_[static_cast<int>(op)];
    return std::exchange(failure, std::nullopt);
}

IoResult FakeDevice::Read(std::span<uint8_t> into) {
    if (const auto failure = TakeFailure(FakeOp::Read)) return {*failure, 0};
    // An empty span returns the default result without touching the socket, so a zero-byte recv
    // can never be taken for a hang-up.
    if (into.empty()) return {};
    const ssize_t n = ::recv(own_.get(), into.data(), into.size(), MSG_DONTWAIT);
    if (n < 0) return {SocketStatus(errno), 0};
    // recv returns zero only once the peer end is closed, which the fake reports as a removed
    // device.
    if (n == 0) return {IoStatus::Hangup, 0};
    return {IoStatus::Ok, static_cast<size_t>(n)};
}

IoResult FakeDevice::Write(std::span<const uint8_t> from) {
    if (const auto failure = TakeFailure(FakeOp::Write)) return {*failure, 0};
    size_t size = from.size();
    {
        std::unique_lock lock(mutex_);
        // The exchange makes the hold one-shot: only the first write after HoldNextWrite waits, on
        // the condition variable, until ReleaseWrite clears writeHeld_. The chunk cap is read
        // after the hold, so a cap set while held still applies.
        if (std::exchange(holdNext_, false)) {
            writeHeld_ = true;
            holdChanged_.notify_all();
            holdChanged_.wait(lock, [this] { return !writeHeld_; });
        }
        if (maxWriteChunk_ != 0) size = std::min(size, maxWriteChunk_);
    }
    if (size == 0) return {};
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE, and SocketStatus
    // maps that to Hangup.
    const ssize_t n = ::send(own_.get(), from.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) return {SocketStatus(errno), 0};
    return {IoStatus::Ok, static_cast<size_t>(n)};
}

void FakeDevice::Purge(bool input, bool output) {
    {
        std::lock_guard lock(mutex_);
        // Every call is recorded as an (input, output) pair before anything is discarded; an
        // output purge does nothing to the socket.
        purgeCalls_.emplace_back(input, output);
    }
    uint8_t sink[4096];
    while (input && ::recv(own_.get(), sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

bool FakeDevice::ApplyLine(const LineConfig& config) {
    // Like an adapter it keeps counters, so its input is marked.
    TermiosBits actual = TermiosFromConfig(config, true);
    {
        std::lock_guard lock(mutex_);
        applied_.push_back(config);
        iflag_ = actual.iflag;
        const auto found = substitutes_.find(config.BaudRate);
        // Only the output speed is replaced; after SubstituteRate(110, 300), a config asking 110
        // leaves ospeed 300, and LineTakenAsAsked judges the config against that.
        if (found != substitutes_.end()) actual.ospeed = found->second;
    }
    actual.ispeed = actual.ospeed;  // as the kernel fills it in
    InputMode mode = InputModeFromConfig(config);
    // parmrk follows the termios actually built, not the config.
    mode.parmrk = MarksInput(actual);
    SetInputMode(mode);
    return LineTakenAsAsked(config, actual);
}

void FakeDevice::SubstituteRate(uint32_t asked, uint32_t made) {
    std::lock_guard lock(mutex_);
    substitutes_[asked] = made;
}

IoStatus FakeDevice::ReadCounters(LineCounters& out) {
    if (const auto failure = TakeFailure(FakeOp::ReadCounters)) return *failure;
    std::lock_guard lock(mutex_);
    out = counters_;
    ++calls_[static_cast<int>(FakeOp::ReadCounters)];
    // The staged values are taken after out was filled, so they show up on the following read, not
    // this one.
    TakeChange(FakeOp::ReadCounters);
    return IoStatus::Ok;
}

IoStatus FakeDevice::ReadModem(ModemLines& out) {
    if (const auto failure = TakeFailure(FakeOp::ReadModem)) return *failure;
    std::lock_guard lock(mutex_);
    out = modem_;
    ++calls_[static_cast<int>(FakeOp::ReadModem)];
    TakeChange(FakeOp::ReadModem);
    return IoStatus::Ok;
}

void FakeDevice::ChangeAfterNext(FakeOp op, const LineCounters& counters, const ModemLines& lines) {
    std::lock_guard lock(mutex_);
    changes_[static_cast<int>(op)] = std::pair{counters, lines};
}

void FakeDevice::TakeChange(FakeOp op) {
    if (auto change = std::exchange(changes_[static_cast<int>(op)], std::nullopt)) {
        counters_ = change->first;
        modem_ = change->second;
    }
}

void FakeDevice::SetCounters(const LineCounters& counters) {
    std::lock_guard lock(mutex_);
    counters_ = counters;
}

void FakeDevice::ReceiveBreak() {
    uint32_t iflag;
    {
        std::lock_guard lock(mutex_);
        // A break always counts in brk, whatever bytes it puts on the line.
        ++counters_.brk;
        iflag = iflag_;
    }
    // n_tty's raw fast path: no flags looked at, so the NUL is data.
    const bool rawPath = (iflag & (ISTRIP | IGNCR | ICRNL | INLCR | IXON | PARMRK)) == 0 &&
                         ((iflag & IGNBRK) != 0 || (iflag & BRKINT) == 0) &&
                         ((iflag & IGNPAR) != 0 || (iflag & INPCK) == 0);
    std::string bytes;
    if (rawPath) {
        bytes.assign(1, '\0');
    } else if ((iflag & (IGNBRK | BRKINT)) == 0) {
        bytes = (iflag & PARMRK) != 0 ? std::string("\377\0\0", 3) : std::string(1, '\0');
    }
    // Sent from the peer, so the component reads the bytes as incoming data.
    if (!bytes.empty()) ::send(peer_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void FakeDevice::SetModem(const ModemLines& lines) {
    std::lock_guard lock(mutex_);
    modem_ = lines;
}

void FakeDevice::FailNext(FakeOp op, IoStatus status) {
    std::lock_guard lock(mutex_);
    failures_[static_cast<int>(op)] = status;
}

bool FakeDevice::Failing(FakeOp op) const {
    std::lock_guard lock(mutex_);
    return failures_[static_cast<int>(op)].has_value();
}

int FakeDevice::Calls(FakeOp op) const {
    std::lock_guard lock(mutex_);
    return calls_[static_cast<int>(op)];
}

void FakeDevice::HoldNextWrite() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
}

bool FakeDevice::WaitWriteHeld() {
    std::unique_lock lock(mutex_);
    // Waits at most ten seconds; false means no write reached the hold.
    return holdChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return writeHeld_; });
}

void FakeDevice::ReleaseWrite() {
    std::lock_guard lock(mutex_);
    // Clearing holdNext_ as well drops a hold that was armed but not yet reached.
    holdNext_ = false;
    writeHeld_ = false;
    holdChanged_.notify_all();
}

void FakeDevice::SetMaxWriteChunk(size_t bytes) {
    std::lock_guard lock(mutex_);
    maxWriteChunk_ = bytes;
}

std::vector<LineConfig> FakeDevice::Applied() const {
    std::lock_guard lock(mutex_);
    return applied_;
}

std::vector<std::pair<bool, bool>> FakeDevice::PurgeCalls() const {
    std::lock_guard lock(mutex_);
    return purgeCalls_;
}

std::unique_ptr<PortDevice> FakeOpener::Open(const std::string& name, OpenError& error) {
    std::lock_guard lock(mutex_);
    // Every name asked for is recorded, including those whose open fails.
    names_.push_back(name);
    error = OpenError::None;
    // A device already held can't be opened again, as with a locked tty.
    if (!device_ || device_->held_.exchange(true)) {
        error = OpenError::CannotOpen;
        return nullptr;
    }
    return std::make_unique<HeldFakeDevice>(device_);
}

std::vector<std::string> FakeOpener::Names() const {
    std::lock_guard lock(mutex_);
    return names_;
}

}  // namespace quill::comm
