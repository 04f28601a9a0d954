#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/vport_source.h"
#include "tools/vport_text.h"
#include "tools/vport_wave.h"

namespace quill::vport {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::uint64_t from, std::size_t size) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(from++);
    return bytes;
}

Bytes Line(std::uint64_t n) {
    const std::string line = TextLine(n);
    return {line.begin(), line.end()};
}

struct SourceCase {
    const char* label;
    Mode mode;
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

INSTANTIATE_TEST_SUITE_P(
    Modes, SourceTest,
    ::testing::Values(
        SourceCase{"Echo", Mode::Echo, std::nullopt, [](std::uint64_t) { return Bytes{}; }},
        SourceCase{"Wave16", Mode::Wave16, milliseconds(250),
                   [](std::uint64_t k) { return Wave16Burst(k * kBurstSamples); }},
        SourceCase{"Wave8", Mode::Wave8, milliseconds(250),
                   [](std::uint64_t k) { return Wave8Burst(k * kBurstSamples); }},
        SourceCase{"TextCountsItsLines", Mode::Text, milliseconds(1000),
                   [](std::uint64_t k) { return Line(k + 1); }},
        SourceCase{"FloodCountsOnAcrossChunks", Mode::Flood, std::nullopt,
                   [](std::uint64_t k) { return Counting(k * kFloodChunk, kFloodChunk); }}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::vport
