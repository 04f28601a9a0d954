// Value types shared by the serial component, its threads and its users.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quill::comm {

enum class TParity : uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class TStopBits : uint8_t { _1 = 0, _1_5 = 1, _2 = 2 };
enum class TByteSize : uint8_t { _5 = 0, _6 = 1, _7 = 2, _8 = 3 };
enum class TDtrControl : uint8_t { DtrEnable = 0, DtrDisable = 1, DtrHandshake = 2 };
enum class TRtsControl : uint8_t {
    RtsEnable = 0,
    RtsDisable = 1,
    RtsHandshake = 2,
    RtsTransmissionAvailable = 3
};

// Every line property of the component, as the owner set it.
struct LineConfig {
    uint32_t BaudRate = 9600;
    bool ParityCheck = false;
    bool Outx_CtsFlow = false;
    bool Outx_DsrFlow = false;
    TDtrControl DtrControl = TDtrControl::DtrEnable;
    bool DsrSensitivity = false;
    bool TxContinueOnXoff = true;
    bool Outx_XonXoffFlow = false;
    bool Inx_XonXoffFlow = false;
    bool ReplaceWhenParityError = false;
    bool IgnoreNullChar = false;
    TRtsControl RtsControl = TRtsControl::RtsEnable;
    uint16_t XonLimit = 500;
    uint16_t XoffLimit = 500;
    TByteSize ByteSize = TByteSize::_8;
    TParity Parity = TParity::None;
    TStopBits StopBits = TStopBits::_1;
    uint8_t XonChar = 17;
    uint8_t XoffChar = 19;
    uint8_t ReplacedChar = 0;

    bool operator==(const LineConfig&) const = default;
};

// The five time-outs, in milliseconds, with the classic serial-port meanings.
struct CommTimeouts {
    uint32_t ReadIntervalTimeout = 100;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;

    bool operator==(const CommTimeouts&) const = default;
};

inline constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

// Line-error word bits, as the receive-error event reports them.
inline constexpr uint32_t CE_RXOVER = 0x1;
inline constexpr uint32_t CE_OVERRUN = 0x2;
inline constexpr uint32_t CE_RXPARITY = 0x4;
inline constexpr uint32_t CE_FRAME = 0x8;
inline constexpr uint32_t CE_BREAK = 0x10;
// Named with the others; no Linux driver reports a full output buffer as a
// line error, so it is never set.
inline constexpr uint32_t CE_TXFULL = 0x100;

// Modem event bits of the modem-state event.
inline constexpr uint32_t MODEM_EVENT_RING = 4;
inline constexpr uint32_t MODEM_EVENT_CARRIER = 8;

// Notification numbers (window thread side) and the write request number.
inline constexpr uint32_t WM_USER = 1024;
inline constexpr uint32_t NOTIFY_RECEIVED_DATA = WM_USER + 1;
inline constexpr uint32_t NOTIFY_LINE_ERROR = WM_USER + 2;
inline constexpr uint32_t NOTIFY_HANGUP_REQUEST = WM_USER + 3;
inline constexpr uint32_t NOTIFY_MODEM_CHANGE = WM_USER + 4;
inline constexpr uint32_t NOTIFY_SEND_EMPTY = WM_USER + 5;
// The write request's number: the sending thread's queue holds requests
// only, so nothing here reads it.
inline constexpr uint32_t REQUEST_WRITE = WM_USER + 1;

inline constexpr size_t kReadBufferSize = 2048;
inline constexpr size_t kNotifyQuota = 10000;

// The one exception the component raises, always with one of its seven messages.
class ECommsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quill::comm
