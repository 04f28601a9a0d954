// What the command line asks of the window at start. Every field left empty
// leaves the window exactly as it starts without options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/comm_types.h"

namespace quill::app {

struct StartOptions {
    // The COM number to select; with openAtStart the port opens at once, as
    // if Open COM had been pressed.
    std::optional<int> port;
    bool openAtStart = false;
    // A rate the list lacks is added at its end for this run.
    std::optional<uint32_t> baudRate;
    std::optional<comm::TByteSize> byteSize;
    std::optional<comm::TParity> parity;
    std::optional<comm::TStopBits> stopBits;
    bool hex = false;        // every Open COM starts in "COM-16"
    bool reconnect = false;  // reopen when the removed device comes back
    std::string logFile;     // received bytes, raw; "" = none
    std::string traceFile;   // one timestamped line per event; "" = none

    bool operator==(const StartOptions&) const = default;
};

}  // namespace quill::app
