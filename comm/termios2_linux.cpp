// Never include <termios.h> here: the kernel's struct termios2 and BOTHER
// come from <asm/termbits.h>, which clashes with it. <sys/ioctl.h> only
// brings the TIOCM_* bits; the calls go through sys_calls.h.
#include "termios2_linux.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "os_error.h"
#include "sys_calls.h"

namespace quill::comm {

namespace {

// Retries for as long as a signal interrupts the ioctl (EINTR), then maps any other errno through
// IoStatusFromErrno. The template forwards pointer and int arguments to the matching sys::Ioctl
// overload.
template <typename Arg>
IoStatus Ioctl(int fd, unsigned long request, Arg arg) {
    int rc;
    do {
        rc = sys::Ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? IoStatusFromErrno(errno) : IoStatus::Ok;
}

}  // namespace

IoStatus ReadTermios(int fd, TermiosBits& out) {
    struct termios2 tio {};
    // Only the fields TermiosBits carries are copied. VSTART and VSTOP are the flow-control
    // characters; VMIN and VTIME govern non-canonical reads.
    const IoStatus status = Ioctl(fd, TCGETS2, &tio);
    if (status != IoStatus::Ok) return status;
    out.iflag = tio.c_iflag;
    out.oflag = tio.c_oflag;
    out.cflag = tio.c_cflag;
    out.lflag = tio.c_lflag;
    out.vstart = tio.c_cc[VSTART];
    out.vstop = tio.c_cc[VSTOP];
    out.vmin = tio.c_cc[VMIN];
    out.vtime = tio.c_cc[VTIME];
    out.ispeed = tio.c_ispeed;
    out.ospeed = tio.c_ospeed;
    return IoStatus::Ok;
}

IoStatus WriteTermios(int fd, const TermiosBits& bits) {
    // Start from the current block so that c_line and the unused control
    // characters stay as the driver has them.
    struct termios2 tio {};
    const IoStatus status = Ioctl(fd, TCGETS2, &tio);
    if (status != IoStatus::Ok) return status;
    tio.c_iflag = bits.iflag;
    tio.c_oflag = bits.oflag;
    tio.c_cflag = bits.cflag;
    tio.c_lflag = bits.lflag;
    tio.c_cc[VSTART] = bits.vstart;
    tio.c_cc[VSTOP] = bits.vstop;
    tio.c_cc[VMIN] = bits.vmin;
    tio.c_cc[VTIME] = bits.vtime;
    // With BOTHER in cflag, these plain numbers set any rate, even one that has no Bxxx constant.
    tio.c_ispeed = bits.ispeed;
    tio.c_ospeed = bits.ospeed;
    return Ioctl(fd, TCSETS2, &tio);
}

IoStatus WriteModemBits(int fd, const ModemBits& bits) {
    int set = bits.set;
    int clear = bits.clear;
    // Set runs before clear, so a bit in both masks ends cleared. A zero mask skips its ioctl, and
    // a failed set skips the clear.
    if (set != 0) {
        const IoStatus status = Ioctl(fd, TIOCMBIS, &set);
        if (status != IoStatus::Ok) return status;
    }
    if (clear != 0) return Ioctl(fd, TIOCMBIC, &clear);
    return IoStatus::Ok;
}

IoStatus FlushQueues(int fd, bool input, bool output) {
    if (!input && !output) return IoStatus::Ok;
    // A single TCFLSH selector: both directions give TCIOFLUSH, otherwise only the one asked for
    // is flushed.
    const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    return Ioctl(fd, TCFLSH, which);
}

IoStatus ReadLineCounters(int fd, LineCounters& out) {
    struct serial_icounter_struct counts {};
    const IoStatus status = Ioctl(fd, TIOCGICOUNT, &counts);
    if (status != IoStatus::Ok) return status;
    // Only these seven counts are kept. The kernel's rx, tx, cts, dsr and other counts are
    // dropped.
    out.buf_overrun = static_cast<uint32_t>(counts.buf_overrun);
    out.overrun = static_cast<uint32_t>(counts.overrun);
    out.parity = static_cast<uint32_t>(counts.parity);
    out.frame = static_cast<uint32_t>(counts.frame);
    out.brk = static_cast<uint32_t>(counts.brk);
    out.rng = static_cast<uint32_t>(counts.rng);
    out.dcd = static_cast<uint32_t>(counts.dcd);
    return IoStatus::Ok;
}

IoStatus ReadModemLines(int fd, ModemLines& out) {
    int lines = 0;
    const IoStatus status = Ioctl(fd, TIOCMGET, &lines);
    if (status != IoStatus::Ok) return status;
    // Only carrier detect and ring are taken from the TIOCM mask; CTS, DSR and the other lines are
    // ignored.
    out.carrier = (lines & TIOCM_CD) != 0;
    out.ring = (lines & TIOCM_RI) != 0;
    return IoStatus::Ok;
}

IoStatus ReadSerialInfo(int fd, SerialInfo& out) {
    struct serial_struct info {};
    const IoStatus status = Ioctl(fd, TIOCGSERIAL, &info);
    if (status != IoStatus::Ok) return status;
    out.type = info.type;
    // A zero or negative baud_base becomes 0, which DivisorMakesRate treats as no base and leaves
    // unjudged.
    out.baseRate = info.baud_base > 0 ? static_cast<uint32_t>(info.baud_base) : 0;
    // The 8250 driver's ttyS are major 4 from minor 64; USB adapters live
    // elsewhere and some call themselves 16550A with a base they don't use.
    struct stat st {};
    // A failed fstat, a device that is not a character device, or any other number gives false.
    // For example, 4:64 gives true and 4:63 gives false.
    out.uartDriver = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == 4 &&
                     minor(st.st_rdev) >= 64;
    return IoStatus::Ok;
}

IoStatus SetExclusive(int fd, bool exclusive) {
    // TIOCEXCL makes further opens of the tty fail with EBUSY, except for root; TIOCNXCL lifts
    // this. Neither ioctl takes an argument.
    return Ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL, nullptr);
}

}  // namespace quill::comm
