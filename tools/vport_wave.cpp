/*
 * Computes the sine samples and packs 200 of them into each burst, 16-bit samples as two bytes
 * with the high one first and 8-bit samples as one byte.
 */
#include "tools/vport_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quill::vport {
namespace {

// Half the range above and below the middle reaches both ends exactly.
long Scaled(std::uint64_t index, double top) {
    // The index modulo 100 sets the phase, so samples repeat every 100 and a 200-sample burst
    // holds two cycles.
    const double phase =
        2.0 * std::numbers::pi * static_cast<double>(index % kCycleSamples) / kCycleSamples;
    // Index 25 gives sin 1 and so top; index 75 gives 0; index 0 gives 32767.5 for 16 bits, which
    // lround takes to 32768.
    const long value = std::lround(top / 2.0 + top / 2.0 * std::sin(phase));
    return std::clamp(value, 0L, static_cast<long>(top));
}

}  // namespace

std::uint16_t Sine16(std::uint64_t index) {
    return static_cast<std::uint16_t>(Scaled(index, 65535.0));
}

std::uint8_t Sine8(std::uint64_t index) { return static_cast<std::uint8_t>(Scaled(index, 255.0)); }

std::vector<std::uint8_t> Wave16Burst(std::uint64_t first) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * kBurstSamples);
    for (std::uint64_t i = first; i < first + kBurstSamples; ++i) {
        const std::uint16_t sample = Sine16(i);
        bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    }
    return bytes;
}

std::vector<std::uint8_t> Wave8Burst(std::uint64_t first) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kBurstSamples);
    for (std::uint64_t i = first; i < first + kBurstSamples; ++i) bytes.push_back(Sine8(i));
    return bytes;
}

}  // namespace quill::vport
