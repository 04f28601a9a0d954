/*
 * Produces what the device sends unprompted in each mode; count_ keeps the position between Next
 * calls, so each piece continues where the last one ended.
 */
#include "tools/vport_source.h"

#include "tools/vport_text.h"
#include "tools/vport_wave.h"

namespace quill::vport {

std::optional<std::chrono::milliseconds> Source::Interval() const {
    switch (mode_) {
        case Mode::Wave16:
        case Mode::Wave8:
            return std::chrono::milliseconds(250);
        case Mode::Text:
            return std::chrono::milliseconds(1000);
        case Mode::Echo:
        case Mode::Flood:
            break;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> Source::Next() {
    switch (mode_) {
        case Mode::Wave16:
            // Here count_ counts bursts, so burst 3 starts at sample 600.
            return Wave16Burst(kBurstSamples * count_++);
        case Mode::Wave8:
            return Wave8Burst(kBurstSamples * count_++);
        case Mode::Text: {
            const std::string line = TextLine(++count_);
            return {line.begin(), line.end()};
        }
        case Mode::Flood: {
            std::vector<std::uint8_t> chunk(kFloodChunk);
            // Here count_ counts bytes; 4096 is a multiple of 256, so every chunk starts at 00.
            for (std::uint8_t& b : chunk) b = static_cast<std::uint8_t>(count_++);
            return chunk;
        }
        case Mode::Echo:
            break;
    }
    return {};
}

}  // namespace quill::vport
