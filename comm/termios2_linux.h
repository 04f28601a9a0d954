// The tty ioctls the port needs, each on a descriptor, with errno turned
// into IoStatus. ENOTTY/EINVAL come back as NotSupported (a pty has no modem
// lines and no error counters).
#pragma once

#include "line_settings.h"
#include "port_device.h"
#include "uart_divisor.h"

namespace quill::comm {

// TCGETS2: Ok only for a terminal.
IoStatus ReadTermios(int fd, TermiosBits& out);
// TCGETS2, overwrite flags, speeds and the four control chars, TCSETS2.
IoStatus WriteTermios(int fd, const TermiosBits& bits);
// TIOCMBIS then TIOCMBIC.
IoStatus WriteModemBits(int fd, const ModemBits& bits);
// TCFLSH; nothing to do when neither direction is asked for.
IoStatus FlushQueues(int fd, bool input, bool output);
// TIOCGICOUNT.
IoStatus ReadLineCounters(int fd, LineCounters& out);
// TIOCMGET: carrier detect and ring.
IoStatus ReadModemLines(int fd, ModemLines& out);
// TIOCGSERIAL: the port's type and base rate, and whether it is a ttyS of
// the 8250 driver. NotSupported on a pty.
IoStatus ReadSerialInfo(int fd, SerialInfo& out);
// TIOCEXCL / TIOCNXCL.
IoStatus SetExclusive(int fd, bool exclusive);

}  // namespace quill::comm
