// What the device sends on its own in each mode, one piece at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/vport_args.h"

namespace quill::vport {

class Source {
public:
    explicit Source(Mode mode) : mode_(mode) {}

    // For the modes that send on a clock, the time from one piece to the next.
    std::optional<std::chrono::milliseconds> Interval() const;

    // The next burst, text line or flood chunk; nothing in echo mode. Each
    // piece carries on where the previous one ended.
    std::vector<std::uint8_t> Next();

private:
    Mode mode_;
    std::uint64_t count_ = 0;
};

// The flood sends bytes counting 00..FF over and over, so a reader can tell
// a lost or reordered byte.
inline constexpr std::size_t kFloodChunk = 4096;

}  // namespace quill::vport
