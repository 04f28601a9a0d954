#include "posix_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>

#include <cerrno>

#include "line_settings.h"
#include "os_error.h"
#include "port_names.h"
#include "sys_calls.h"
#include "termios2_linux.h"

namespace quill::comm {

namespace {

// With VMIN 0 a tty answers a read with 0 both when nothing has come and
// when it has been hung up; only poll tells the two apart.
IoStatus StatusOfEmptyRead(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (sys::Poll({&p, 1}, 0) < 0) return IoStatusFromErrno(errno);
    const IoStatus s = IoStatusFromRevents(p.revents);
    return s == IoStatus::Ok ? IoStatus::WouldBlock : s;
}

}  // namespace

PosixPortDevice::~PosixPortDevice() {
    // Dropping unsent output keeps close() from waiting for a stalled line
    // to drain it (up to 30 s on a serial port).
    FlushQueues(fd_.get(), false, true);
    SetExclusive(fd_.get(), false);
}

IoResult PosixPortDevice::Read(std::span<uint8_t> into) {
    if (into.empty()) return {};
    ssize_t n;
    do {
        n = sys::Read(fd_.get(), into.data(), into.size());
    } while (n < 0 && errno == EINTR);
    if (n > 0) return {IoStatus::Ok, static_cast<size_t>(n)};
    if (n < 0) return {IoStatusFromErrno(errno), 0};
    return {StatusOfEmptyRead(fd_.get()), 0};
}

IoResult PosixPortDevice::Write(std::span<const uint8_t> from) {
    if (from.empty()) return {};
    ssize_t n;
    do {
        n = sys::Write(fd_.get(), from.data(), from.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return {IoStatusFromErrno(errno), 0};
    return {IoStatus::Ok, static_cast<size_t>(n)};
}

void PosixPortDevice::Purge(bool input, bool output) { FlushQueues(fd_.get(), input, output); }

bool PosixPortDevice::ApplyLine(const LineConfig& config) {
    // What the driver refuses it simply doesn't take; the block read back
    // below tells.
    // A real line has counters or modem lines, and some adapters have no
    // counters (ch341, pl2303) but flag bytes all the same; a pty has neither.
    LineCounters counters;
    ModemLines lines;
    const bool flagsInput = ReadLineCounters(fd_.get(), counters) == IoStatus::Ok ||
                            ReadModemLines(fd_.get(), lines) == IoStatus::Ok;
    WriteTermios(fd_.get(), TermiosFromConfig(config, flagsInput));
    // A pty has no modem lines (NotSupported): nothing to set there.
    WriteModemBits(fd_.get(), ModemFromConfig(config));

    // Decode by what the driver actually does, so that a refused change
    // can't make us misread marks or plain 0xFF bytes.
    InputMode mode = InputModeFromConfig(config);
    TermiosBits actual;
    const bool readBack = ReadTermios(fd_.get(), actual) == IoStatus::Ok;
    if (readBack) {
        mode.parmrk = MarksInput(actual);
        mode.replaceOnError = mode.replaceOnError && mode.parmrk;
    }
    SetInputMode(mode);
    // An 8250 reads some rates back as asked while its divisor runs the
    // line far off. Where TIOCGSERIAL fails (a pty) there is nothing to judge.
    SerialInfo info;
    const bool divisorMakesIt =
        ReadSerialInfo(fd_.get(), info) != IoStatus::Ok || DivisorMakesRate(info, config.BaudRate);
    // A line we can't read back is a line we can't vouch for.
    return readBack && LineTakenAsAsked(config, actual) && divisorMakesIt;
}

IoStatus PosixPortDevice::ReadCounters(LineCounters& out) {
    return ReadLineCounters(fd_.get(), out);
}

IoStatus PosixPortDevice::ReadModem(ModemLines& out) { return ReadModemLines(fd_.get(), out); }

std::unique_ptr<PortDevice> PosixPortOpener::Open(const std::string& name, OpenError& error) {
    error = OpenError::CannotOpen;
    const std::string path = ResolveCommName(name);
    if (path.empty()) return nullptr;

    UniqueFd fd(sys::Open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return nullptr;

    TermiosBits current;
    const IoStatus tty = ReadTermios(fd.get(), current);
    if (tty != IoStatus::Ok) {
        if (tty == IoStatus::NotSupported) error = OpenError::NotATerminal;
        return nullptr;
    }
    // TIOCEXCL alone lets root and this very process open the device again;
    // the lock stops both. Without either the port is not ours alone.
    if (sys::Flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
    if (SetExclusive(fd.get(), true) != IoStatus::Ok) return nullptr;

    error = OpenError::None;
    return std::make_unique<PosixPortDevice>(std::move(fd));
}

std::unique_ptr<PortOpener> MakePosixOpener() { return std::make_unique<PosixPortOpener>(); }

}  // namespace quill::comm
