/*
 * Checks both wave bursts by decoding them into samples the way the app reads them. It checks the
 * length, the full range from 0 to top, the quarter-cycle landmarks and the rise and fall. It also
 * checks that the second cycle repeats the first and that a burst starting at a later sample index
 * continues the same sequence.
 */
#include "tools/vport_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace quill::vport {
namespace {

struct WaveCase {
    const char* label;
    // Takes the starting sample index and returns that burst's bytes.
    std::function<std::vector<std::uint8_t>(std::uint64_t)> burst;
    std::size_t bytesPerSample;
    unsigned top;
    friend void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.label; }
};

// Samples as the app reads them: pairs high byte first.
std::vector<unsigned> Decode(const std::vector<std::uint8_t>& bytes, std::size_t width) {
    std::vector<unsigned> samples;
    // Stops before any trailing partial sample. With width 2, the bytes 0x88 0x09 decode to 34825.
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        samples.push_back(width == 2 ? bytes[i] * 256u + bytes[i + 1] : bytes[i]);
    }
    return samples;
}

class WaveTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveTest, BurstIsTwoCyclesSpanningTheWholeRange) {
    const WaveCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = c.burst(0);
    ASSERT_EQ(bytes.size(), kBurstSamples * c.bytesPerSample);
    const std::vector<unsigned> s = Decode(bytes, c.bytesPerSample);

    EXPECT_EQ(*std::min_element(s.begin(), s.end()), 0u);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), c.top);
    // Starts at the middle, peaks a quarter in, bottoms out three quarters in.
    EXPECT_EQ(s[0], (c.top + 1) / 2);
    EXPECT_EQ(s[25], c.top);
    EXPECT_EQ(s[75], 0u);
    // Bytes in the wrong order would break the rise and fall.
    EXPECT_TRUE(std::is_sorted(s.begin(), s.begin() + 26));
    EXPECT_TRUE(std::is_sorted(s.begin() + 25, s.begin() + 76, std::greater<>()));
    EXPECT_TRUE(std::is_sorted(s.begin() + 75, s.begin() + 101));
    // The second hundred samples must repeat the first hundred exactly.
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + 100, s.begin() + 100));
}

TEST_P(WaveTest, LaterBurstsCarryOnThePhase) {
    const WaveCase& c = GetParam();
    const std::vector<unsigned> from0 = Decode(c.burst(0), c.bytesPerSample);
    const std::vector<unsigned> from30 = Decode(c.burst(30), c.bytesPerSample);
    // Sample i of the burst starting at 30 must equal sample i + 30 of the burst starting at 0,
    // for all but its last 30 samples.
    EXPECT_TRUE(std::equal(from30.begin(), from30.end() - 30, from0.begin() + 30));
}

INSTANTIATE_TEST_SUITE_P(Waves, WaveTest,
                         ::testing::Values(WaveCase{"Wave16", Wave16Burst, 2, 65535},
                                           WaveCase{"Wave8", Wave8Burst, 1, 255}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace quill::vport
