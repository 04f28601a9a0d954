// The sine the wave modes send: two cycles in every burst, so that the
// app's chart, which shows one received block at a time, shows a clean wave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill::vport {

inline constexpr std::size_t kBurstSamples = 200;
inline constexpr std::size_t kCycleSamples = 100;

// Sample `index` of the sine, spanning the whole range of the type.
std::uint16_t Sine16(std::uint64_t index);
std::uint8_t Sine8(std::uint64_t index);

// kBurstSamples samples from sample `first` on: 16-bit ones high byte first.
std::vector<std::uint8_t> Wave16Burst(std::uint64_t first);
std::vector<std::uint8_t> Wave8Burst(std::uint64_t first);

}  // namespace quill::vport
