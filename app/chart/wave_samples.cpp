/*
 * Turns a received block into the chart's integer samples and sets the axis scales, with bottom
 * ticks at 1, 2 or 5 times a power of ten.
 */
#include "app/chart/wave_samples.h"

#include <algorithm>

namespace quill::app {

std::vector<int32_t> WaveSamples(WaveVariant variant, std::span<const uint8_t> block) {
    if (variant == WaveVariant::Bits8) return {block.begin(), block.end()};
    // An empty block gives one zero sample. In a block longer than one byte, an odd last byte is
    // dropped.
    const size_t n = std::max<size_t>(1, block.size() / 2);
    std::vector<int32_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t high = i * 2 < block.size() ? block[i * 2] : 0;
        const int32_t low = i * 2 + 1 < block.size() ? block[i * 2 + 1] : 0;
        samples[i] = high * 256 + low;
    }
    return samples;
}

int WaveAxisMaximum(WaveVariant variant) { return variant == WaveVariant::Bits16 ? 65535 : 255; }

BottomAxisScale BottomAxisFor(size_t points) {
    const int maximum = points > 1 ? static_cast<int>(points - 1) : 1;
    for (int scale = 1;; scale *= 10) {
        for (int mantissa : {1, 2, 5}) {
            // For example, 100 points give a maximum of 99; 20 is the first interval with 99 /
            // interval at most 5.
            if (maximum / (mantissa * scale) <= 5) return {maximum, mantissa * scale};
        }
    }
}

}  // namespace quill::app
