// The trace's lines, as pure functions. A person reads the trace with a
// pager and a script splits each line on spaces, so every event is one line
// that starts with the local time:
//   2026-12-13T14:02:07.153 RX 3 41 42 0D
//   2026-12-13T14:02:07.160 -- open COM3 /dev/ttyUSB0 115200 8N1
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::app {

using RecordClock = std::chrono::system_clock;

// Local time (TZ) to the millisecond: "2026-12-13T14:02:07.153".
std::string TraceTime(RecordClock::time_point t);

// "<time> RX 3 41 42 0D\n" for a block of `direction` "RX" or "TX"; an empty
// block ends at its count, with no space after it.
void AppendBlockLine(std::string& out, std::string_view time, std::string_view direction,
                     const uint8_t* bytes, size_t count);

// "<time> -- <text>\n". A line break in the text becomes a space, so that
// the event stays one line.
void AppendEventLine(std::string& out, std::string_view time, std::string_view text);

// What a line-error word (CE_*) and a modem event word (MODEM_EVENT_*) say,
// one text per bit set, errors first, lowest bit first. A bit without a
// name still gets a line ("line error 0x200"), so none goes unrecorded.
std::vector<std::string> LineEventTexts(uint32_t errorMask, uint32_t modemMask);

}  // namespace quill::app
