// What the chart plots for one received block.
#pragma once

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

}  // namespace quill::app
