// The trace's lines: what a person reads in a pager and a script splits on
// spaces.
#include "app/record/trace_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <sstream>

#include "comm/comm_types.h"

namespace quill::app {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// TZ as the test sets it, and back as it was afterwards.
class ScopedTz {
public:
    // Saves the current TZ, if any, before overriding it; tzset makes the C library's local-time
    // conversion use the new zone at once.
    explicit ScopedTz(const char* tz) {
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Restores the saved TZ, or removes it when none was set, and calls tzset again so later tests
    // see the original zone.
    ~ScopedTz() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty when TZ was unset, which is not the same as TZ set to an empty string.
    std::optional<std::string> old_;
};

// A civil date in UTC plus an offset from midnight; a negative offset lands on the previous day,
// as the 1970 case uses.
RecordClock::time_point Utc(year_month_day day, milliseconds since_midnight) {
    return sys_days{day} + since_midnight;
}

// POSIX TZ strings give the offset with its sign inverted: "<-10>10" is ten hours behind UTC, so
// 04:02:07.153 UTC becomes 18:02:07.153 on the day before. The CET rule is checked in winter (+1)
// and in summer (+2), and the last case shows that a time just before the epoch prints .999, not a
// negative remainder.
TEST(TraceFormatTest, TimeIsLocalToTheMillisecond) {
    const milliseconds afternoon = 14h + 2min + 7s + 153ms;
    struct Case {
        const char* tz;
        RecordClock::time_point t;
        const char* expected;
    };
    const Case cases[] = {
        {"UTC0", Utc(2026y / 12 / 13, afternoon), "2026-12-13T14:02:07.153"},
        {"<+0530>-5:30", Utc(2026y / 12 / 13, afternoon), "2026-12-13T19:32:07.153"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026y / 12 / 13, afternoon), "2026-12-13T15:02:07.153"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026y / 7 / 1, 12h), "2026-07-01T14:00:00.000"},
        {"<-10>10", Utc(2026y / 12 / 13, 4h + 2min + 7s + 153ms), "2026-12-12T18:02:07.153"},
        {"UTC0", Utc(2026y / 12 / 13, 7s + 999ms), "2026-12-13T00:00:07.999"},
        {"UTC0", Utc(1970y / 1 / 1, -1ms), "1969-12-31T23:59:59.999"},
    };
    for (const Case& c : cases) {
        // Scoped to one case, so each case restores TZ before the next one sets its own.
        ScopedTz tz(c.tz);
        EXPECT_EQ(TraceTime(c.t), c.expected) << c.tz;
    }
}

TEST(TraceFormatTest, Lines) {
    struct Case {
        const char* name;
        std::string line;
        const char* expected;
    };
    // Both helpers use "T" as the time field, so the expected lines stay short.
    auto block = [](const char* direction, std::vector<uint8_t> bytes) {
        std::string out;
        AppendBlockLine(out, "T", direction, bytes.data(), bytes.size());
        return out;
    };
    auto event = [](std::string_view text) {
        std::string out;
        AppendEventLine(out, "T", text);
        return out;
    };
    // Bytes print as uppercase two-digit hex after the count, and an empty block ends at its
    // count. Each line-break character in event text becomes one space, so "\r\n" gives two
    // spaces.
    const Case cases[] = {
        {"a received block", block("RX", {0x41, 0x42, 0x0D}), "T RX 3 41 42 0D\n"},
        {"a sent block", block("TX", {0x00, 0xFF, 0x7F, 0x80}), "T TX 4 00 FF 7F 80\n"},
        {"an empty block", block("RX", {}), "T RX 0\n"},
        {"an event", event("open COM3 /dev/ttyUSB0 115200 8N1"),
         "T -- open COM3 /dev/ttyUSB0 115200 8N1\n"},
        {"an event without text", event(""), "T --\n"},
        {"line breaks in an event", event("a\nb\r\nc"), "T -- a b  c\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected) << c.name;
}

// All 256 byte values go into one line, so any value that printed as other than one two-digit
// field would show here.
TEST(TraceFormatTest, EveryByteSplitsBackOnSpaces) {
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    std::string line;
    AppendBlockLine(line, "2026-12-13T14:02:07.153", "RX", bytes.data(), bytes.size());
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();

    std::vector<std::string> fields;
    std::istringstream split(line);
    // Splitting on single spaces: a doubled or trailing space would give an empty field and break
    // the count.
    for (std::string field; std::getline(split, field, ' ');) fields.push_back(field);
    // Three leading fields (time, direction and byte count), then one field per byte.
    ASSERT_EQ(fields.size(), 3 + bytes.size());
    EXPECT_EQ(fields[1], "RX");
    EXPECT_EQ(fields[2], "256");
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::string& pair = fields[3 + i];
        ASSERT_EQ(pair.size(), 2u) << i;
        EXPECT_EQ(pair.find_first_not_of("0123456789ABCDEF"), std::string::npos) << pair;
        EXPECT_EQ(std::stoul(pair, nullptr, 16), bytes[i]);
    }
}

// Each set bit gives one text. The expected lists show line errors come before modem events, in
// LineEventTexts' own order, and a bit with no name, such as 0x200 or the top bit, is shown in hex
// with its kind.
TEST(TraceFormatTest, LineEventTextsOnePerBit) {
    using namespace comm;
    struct Case {
        uint32_t errors, modem;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 0, {}},
        {CE_BREAK, 0, {"break"}},
        {CE_FRAME | CE_RXPARITY | CE_OVERRUN, 0, {"overrun", "parity error", "framing error"}},
        {CE_RXOVER | CE_TXFULL, 0, {"receive buffer overflow", "transmit buffer full"}},
        {0, MODEM_EVENT_RING | MODEM_EVENT_CARRIER, {"ring", "carrier change"}},
        {CE_BREAK, MODEM_EVENT_CARRIER, {"break", "carrier change"}},
        {0x200, 0x1, {"line error 0x200", "modem event 0x1"}},
        {0x80000000u, 0, {"line error 0x80000000"}},
    };
    for (const Case& c : cases) {
        // std::hex affects only the failure message, so a mismatch prints the flag words in hex.
        EXPECT_EQ(LineEventTexts(c.errors, c.modem), c.expected)
            << std::hex << c.errors << " " << c.modem;
    }
}

}  // namespace
}  // namespace quill::app
