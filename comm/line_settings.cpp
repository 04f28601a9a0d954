// Never include <termios.h> here: its struct termios clashes with the
// kernel's, and its speed constants can't express BOTHER rates.
#include "line_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>  // TIOCM_* bits

namespace quill::comm {

namespace {

uint32_t ByteSizeBits(TByteSize size) {
    switch (size) {
        case TByteSize::_5:
            return CS5;
        case TByteSize::_6:
            return CS6;
        case TByteSize::_7:
            return CS7;
        case TByteSize::_8:
            break;
    }
    return CS8;
}

uint32_t ParityBits(TParity parity) {
    switch (parity) {
        case TParity::None:
            break;
        case TParity::Odd:
            return PARENB | PARODD;
        case TParity::Even:
            return PARENB;
        case TParity::Mark:
            return PARENB | PARODD | CMSPAR;
        case TParity::Space:
            return PARENB | CMSPAR;
    }
    return 0;
}

}  // namespace

// Outx_DsrFlow, DsrSensitivity, TxContinueOnXoff, XonLimit, XoffLimit and
// DTR handshaking have no Linux counterpart and map to nothing.
TermiosBits TermiosFromConfig(const LineConfig& config, bool driverFlagsInput) {
    TermiosBits bits;
    // HUPCL: the last close drops DTR and RTS, as a closed port should
    // (and as Linux sets a serial port up before we overwrite its flags).
    // Exact rate for any value; no IBSHIFT bits and ispeed 0 make input
    // follow output.
    bits.cflag =
        BOTHER | CLOCAL | CREAD | HUPCL | ByteSizeBits(config.ByteSize) | ParityBits(config.Parity);
    bits.ospeed = config.BaudRate;
    bits.ispeed = 0;
    // An 8250 sends 1.5 stop bits for CSTOPB with 5 data bits.
    if (config.StopBits != TStopBits::_1) bits.cflag |= CSTOPB;
    if (config.Outx_CtsFlow || config.RtsControl == TRtsControl::RtsHandshake) {
        bits.cflag |= CRTSCTS;
    }

    if (config.Outx_XonXoffFlow) bits.iflag |= IXON;
    if (config.Inx_XonXoffFlow) bits.iflag |= IXOFF;
    // A received break is only a line error: IGNBRK drops its NUL. Marked
    // input (PARMRK) keeps the line discipline off its raw fast path, which
    // passes a USB adapter's flagged break NUL, or the NUL some insert for
    // an overrun, on as data whatever IGNBRK says. That path is worth
    // keeping where nothing is flagged (a pty): marking costs the line
    // discipline half its speed.
    bits.iflag |= IGNBRK;
    if (driverFlagsInput) bits.iflag |= PARMRK;
    // Without PARMRK the line discipline turns a bad byte into \0; with it
    // the byte arrives marked and the reader restores or replaces it.
    if (config.ParityCheck) bits.iflag |= INPCK | PARMRK;

    bits.vstart = config.XonChar;
    bits.vstop = config.XoffChar;
    // Reads never wait: the threads poll.
    bits.vmin = 0;
    bits.vtime = 0;
    return bits;
}

ModemBits ModemFromConfig(const LineConfig& config) {
    ModemBits bits;
    if (config.DtrControl == TDtrControl::DtrDisable) {
        bits.clear |= TIOCM_DTR;
    } else {
        bits.set |= TIOCM_DTR;
    }
    // Under RtsHandshake CRTSCTS drives RTS; it starts raised.
    if (config.RtsControl == TRtsControl::RtsDisable) {
        bits.clear |= TIOCM_RTS;
    } else {
        bits.set |= TIOCM_RTS;
    }
    return bits;
}

InputMode InputModeFromConfig(const LineConfig& config) {
    InputMode mode;
    mode.parmrk = config.ParityCheck;
    mode.replaceOnError = config.ParityCheck && config.ReplaceWhenParityError;
    mode.replacedChar = config.ReplacedChar;
    // Linux has no flag for dropping NULs, so the reader does it.
    mode.ignoreNull = config.IgnoreNullChar;
    return mode;
}

bool MarksInput(const TermiosBits& bits) { return (bits.iflag & PARMRK) != 0; }

bool LineTakenAsAsked(const LineConfig& asked, const TermiosBits& actual) {
    // CSTOPB means 1.5 stop bits only with 5 data bits; with more the
    // kernel sends 2.
    if (asked.StopBits == TStopBits::_1_5 && asked.ByteSize != TByteSize::_5) return false;
    // A driver that can't make a rate puts the one it runs at (often 9600)
    // in the block; input speed 0 would mean "as output".
    if (actual.ospeed != asked.BaudRate) return false;
    if (actual.ispeed != 0 && actual.ispeed != asked.BaudRate) return false;
    return ((actual.cflag & CSTOPB) != 0) == (asked.StopBits != TStopBits::_1);
}

}  // namespace quill::comm
