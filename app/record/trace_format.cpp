/*
 * Formats the trace's lines, each function appending to the caller's string without clearing it. A
 * time becomes local time to the millisecond, a block becomes its direction, count and hex bytes,
 * an event text is flattened to one line, and the set bits of the line-error and modem words
 * become one text each.
 */
#include "app/record/trace_format.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/comm_types.h"

namespace quill::app {
namespace {

struct BitText {
    uint32_t bit;
    const char* text;
};

// Order here does not matter: AddBitTexts walks the mask, not the table.
constexpr BitText kErrorTexts[] = {
    {comm::CE_RXOVER, "receive buffer overflow"},
    {comm::CE_OVERRUN, "overrun"},
    {comm::CE_RXPARITY, "parity error"},
    {comm::CE_FRAME, "framing error"},
    {comm::CE_BREAK, "break"},
    {comm::CE_TXFULL, "transmit buffer full"},
};

constexpr BitText kModemTexts[] = {
    {comm::MODEM_EVENT_RING, "ring"},
    {comm::MODEM_EVENT_CARRIER, "carrier change"},
};

template <size_t N>
void AddBitTexts(std::vector<std::string>& texts, uint32_t mask, const BitText (&named)[N],
                 const char* unnamed) {
    // Tries all 32 bits, lowest first; shifting past bit 31 gives 0 and ends the loop.
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        // Long enough for the widest text, "modem event 0x80000000" (22 characters and the
        // terminator).
        char text[32];
        std::snprintf(text, sizeof text, "%s 0x%X", unnamed, bit);
        const char* name = text;
        // A bit absent from the table keeps the "<unnamed> 0x<hex>" text; a bit listed twice takes
        // the later entry.
        for (const BitText& n : named)
            if (n.bit == bit) name = n.text;
        texts.emplace_back(name);
    }
}

}  // namespace

std::string TraceTime(RecordClock::time_point t) {
    // floor rather than truncation keeps the milliseconds in 0..999 for times before the epoch as
    // well.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - seconds).count();
    const std::time_t whole = RecordClock::to_time_t(seconds);
    std::tm local{};
    char text[48];
    // If the local time cannot be found, the line gets the raw seconds, as "@<seconds>.<ms>".
    if (::localtime_r(&whole, &local) == nullptr) {
        std::snprintf(text, sizeof text, "@%lld.%03d", static_cast<long long>(whole),
                      static_cast<int>(ms));
    } else {
        // tm_year counts from 1900 and tm_mon from 0.
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(ms));
    }
    return text;
}

void AppendBlockLine(std::string& out, std::string_view time, std::string_view direction,
                     const uint8_t* bytes, size_t count) {
    // Each byte's " XX" whole from a table: the trace writer spends most of
    // its time here under a flood.
    static constexpr auto kPairs = [] {
        constexpr char kDigits[] = "0123456789ABCDEF";
        std::array<std::array<char, 3>, 256> pairs{};
        for (size_t b = 0; b < pairs.size(); ++b)
            pairs[b] = {' ', kDigits[b >> 4], kDigits[b & 0xF]};
        return pairs;
    }();
    out.append(time).append(" ").append(direction).append(" ").append(std::to_string(count));
    const size_t start = out.size();
    // One resize for the whole block and its newline lets the loop copy straight into the string;
    // with a count of 0 only the newline is added, giving "<time> RX 0\n".
    out.resize(start + 3 * count + 1);
    char* p = out.data() + start;
    for (size_t i = 0; i < count; ++i, p += 3) std::memcpy(p, kPairs[bytes[i]].data(), 3);
    *p = '\n';
}

void AppendEventLine(std::string& out, std::string_view time, std::string_view text) {
    out.append(time).append(" --");
    // An empty text gives "<time> --\n".
    if (!text.empty()) out.append(" ");
    const size_t start = out.size();
    out.append(text);
    // Scans only the appended text, so breaks already in `out` are left alone.
    for (size_t i = start; i < out.size(); ++i)
        if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
    out.append("\n");
}

std::vector<std::string> LineEventTexts(uint32_t errorMask, uint32_t modemMask) {
    std::vector<std::string> texts;
    AddBitTexts(texts, errorMask, kErrorTexts, "line error");
    AddBitTexts(texts, modemMask, kModemTexts, "modem event");
    return texts;
}

}  // namespace quill::app
