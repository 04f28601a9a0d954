/*
 * Checks, for each mode, the Source's send interval and its first three self-initiated pieces
 * against bytes built here apart from the tool. Echo sends nothing of its own and has no interval.
 * Each wave piece is the same two-cycle burst every 250 ms, since two whole cycles end where they
 * began. Text numbers its lines from 1 once a second. Flood has no interval and emits fixed-size
 * chunks of a byte counter that keeps counting from one chunk to the next.
 */
#include "tools/vport_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quill::vport {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

// Fills size bytes with the low eight bits of a counter starting at from. For example, from 254
// with size 4 gives FE FF 00 01, so the count wraps instead of restarting.
Bytes Counting(std::uint64_t from, std::size_t size) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(from++);
    return bytes;
}

// One cycle of each wave, worked out apart from the tool:
// top / 2 + top / 2 * sin(2 pi i / 100), rounded half up.
const std::vector<unsigned> kCycle16 = {
    32768, 34825, 36874, 38908, 40916, 42893, 44830, 46719, 48553, 50325, 52028, 53654, 55198,
    56654, 58015, 59277, 60434, 61482, 62416, 63234, 63931, 64506, 64955, 65277, 65470, 65535,
    65470, 65277, 64955, 64506, 63931, 63234, 62416, 61482, 60434, 59277, 58015, 56654, 55198,
    53654, 52028, 50325, 48553, 46719, 44830, 42893, 40916, 38908, 36874, 34825, 32768, 30710,
    28661, 26627, 24619, 22642, 20705, 18816, 16982, 15210, 13507, 11881, 10337, 8881,  7520,
    6258,  5101,  4053,  3119,  2301,  1604,  1029,  580,   258,   65,    0,     65,    258,
    580,   1029,  1604,  2301,  3119,  4053,  5101,  6258,  7520,  8881,  10337, 11881, 13507,
    15210, 16982, 18816, 20705, 22642, 24619, 26627, 28661, 30710,
};
// Same formula as kCycle16 with top 255. At i = 0 the result is 127.5, which rounds half up to
// 128. At i = 25 the sine is 1, giving 127.5 + 127.5 = 255.
const std::vector<unsigned> kCycle8 = {
    128, 136, 143, 151, 159, 167, 174, 182, 189, 196, 202, 209, 215, 220, 226, 231, 235,
    239, 243, 246, 249, 251, 253, 254, 255, 255, 255, 254, 253, 251, 249, 246, 243, 239,
    235, 231, 226, 220, 215, 209, 202, 196, 189, 182, 174, 167, 159, 151, 143, 136, 128,
    119, 112, 104, 96,  88,  81,  73,  66,  59,  53,  46,  40,  35,  29,  24,  20,  16,
    12,  9,   6,   4,   2,   1,   0,   0,   0,   1,   2,   4,   6,   9,   12,  16,  20,
    24,  29,  35,  40,  46,  53,  59,  66,  73,  81,  88,  96,  104, 112, 119,
};

// A burst is two cycles; 16-bit samples go high byte first.
Bytes TwoCycles(const std::vector<unsigned>& cycle, bool wide) {
    Bytes bytes;
    for (int round = 0; round < 2; ++round) {
        for (const unsigned sample : cycle) {
            // 16-bit samples are split high byte then low. For example, 34825 (0x8809) becomes
            // 0x88 0x09. 8-bit samples are at most 255, so the mask keeps them whole.
            if (wide) bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
            bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        }
    }
    return bytes;
}

// Line n of the text mode: "串口测试" in GBK, then CR LF.
Bytes Line(std::uint64_t n) {
    // The number is the line count in plain decimal. The escaped bytes after it are compared
    // exactly as they stand.
    const std::string line =
        "Quillmont " + std::to_string(n) + " \xB4\xAE\xBF\xDA\xB2\xE2\xCA\xD4\r\n";
    return {line.begin(), line.end()};
}

struct SourceCase {
    const char* label;
    Mode mode;
    // nullopt means the mode has no timer: Echo only answers, and Flood sends whenever the line
    // drains.
    std::optional<milliseconds> interval;
    // The k-th piece (from 0) the device sends of its own accord.
    std::function<Bytes(std::uint64_t)> piece;
    friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }
};

class SourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceTest, SendsPiecesThatCarryOn) {
    const SourceCase& c = GetParam();
    Source source(c.mode);
    EXPECT_EQ(source.Interval(), c.interval);
    for (std::uint64_t k = 0; k < 3; ++k) {
        EXPECT_EQ(source.Next(), c.piece(k)) << "piece " << k;
    }
}

// Flood piece 1 must be kFloodChunk bytes counting on from kFloodChunk, the value just after the
// last byte of piece 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, SourceTest,
    ::testing::Values(
        SourceCase{"Echo", Mode::Echo, std::nullopt, [](std::uint64_t) { return Bytes{}; }},
        SourceCase{"Wave16", Mode::Wave16, milliseconds(250),
                   [](std::uint64_t) { return TwoCycles(kCycle16, true); }},
        SourceCase{"Wave8", Mode::Wave8, milliseconds(250),
                   [](std::uint64_t) { return TwoCycles(kCycle8, false); }},
        SourceCase{"TextCountsItsLines", Mode::Text, milliseconds(1000),
                   [](std::uint64_t k) { return Line(k + 1); }},
        SourceCase{"FloodCountsOnAcrossChunks", Mode::Flood, std::nullopt,
                   [](std::uint64_t k) { return Counting(k * kFloodChunk, kFloodChunk); }}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::vport
