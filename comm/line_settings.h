// How the component's line properties become a Linux termios2 block and
// modem-line changes. Pure: no device is touched here. The flag values are
// those of <asm/termbits.h>; this header does not include it, so that users
// may include <termios.h> alongside.
#pragma once

#include <cstdint>

#include "comm_types.h"
#include "port_device.h"

namespace quill::comm {

struct TermiosBits {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint8_t vstart = 0;
    uint8_t vstop = 0;
    uint8_t vmin = 0;
    uint8_t vtime = 0;
    uint32_t ispeed = 0;
    uint32_t ospeed = 0;
    bool operator==(const TermiosBits&) const = default;
};

// TIOCM_* bits to raise (TIOCMBIS) and to drop (TIOCMBIC).
struct ModemBits {
    int set = 0;
    int clear = 0;
    bool operator==(const ModemBits&) const = default;
};

// driverFlagsInput: a real line (a UART or an adapter, not a pty), whose
// driver may hand on bytes flagged as a break or an overrun; those are kept
// out of the data.
TermiosBits TermiosFromConfig(const LineConfig& config, bool driverFlagsInput = false);
ModemBits ModemFromConfig(const LineConfig& config);
// What the reader must do to the raw input that these settings produce
// (marks only for a parity check; the device judges by what it reads back).
InputMode InputModeFromConfig(const LineConfig& config);
// Whether a block read back from the driver makes it mark input (PARMRK).
bool MarksInput(const TermiosBits& bits);
// Whether the driver runs the line as asked, judged by the block it reads
// back. Only the rate and stop bits count: a pty reads back 8 data bits
// without parity whatever it was given, yet carries any byte.
bool LineTakenAsAsked(const LineConfig& asked, const TermiosBits& actual);

}  // namespace quill::comm
