// What the chart plots for one received block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quill::app {

enum class WaveVariant { Bits16, Bits8 };

// 16-bit: max(1, L div 2) big-endian byte pairs (a lone last byte pairs with 0
// only in a one-byte block). 8-bit: one sample per byte.
std::vector<int32_t> WaveSamples(WaveVariant variant, std::span<const uint8_t> block);

// The fixed top of the left axis.
int WaveAxisMaximum(WaveVariant variant);

// The bottom axis spans the points present: X from 0 to the last point, and
// 0 to 1 while there is at most one. Its labels are whole numbers, one every
// `interval` (1, 2 or 5 times a power of ten), at most six of them.
struct BottomAxisScale {
    int maximum;
    int interval;
    bool operator==(const BottomAxisScale&) const = default;
};
BottomAxisScale BottomAxisFor(size_t points);

}  // namespace quill::app
