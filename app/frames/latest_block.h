// The latest of a stream of blocks, drawn at most once per display frame.
// A block that arrives while a drawing waits for its frame replaces the
// waiting one, so a fast stream never backs up the window thread and what is
// finally drawn is always the newest block. Whoever reads what was drawn
// calls Flush() first, so it never sees an older block than the latest.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/frames/frame_pacer.h"

namespace quill::app {

class LatestBlock {
public:
    using Draw = std::function<void(std::span<const uint8_t>)>;

    explicit LatestBlock(Draw draw, std::chrono::milliseconds frame = kDisplayFrame);

    // Keeps a copy of the block in place of any not yet drawn and asks for a
    // frame; drawn at once when the last drawing is a frame or more ago.
    void Put(std::span<const uint8_t> block);
    // Draws the waiting block now, if there is one.
    void Flush();

private:
    Draw draw_;
    // assign() keeps the vector's memory from block to block.
    std::vector<uint8_t> block_;
    bool waiting_ = false;
    FramePacer pacer_;
};

}  // namespace quill::app
