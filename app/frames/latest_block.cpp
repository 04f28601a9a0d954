#include "app/frames/latest_block.h"

#include <utility>

#include "app/errors/error_report.h"

namespace quill::app {

// The frame's timer runs the drawing from the event loop: nothing may escape.
LatestBlock::LatestBlock(Draw draw, std::chrono::milliseconds frame)
    : draw_(std::move(draw)), pacer_([this] { Guarded([this] { Flush(); }); }, frame) {}

void LatestBlock::Put(std::span<const uint8_t> block) {
    block_.assign(block.begin(), block.end());
    waiting_ = true;
    pacer_.Request();
}

void LatestBlock::Flush() {
    if (!waiting_) return;
    waiting_ = false;
    draw_(block_);
}

}  // namespace quill::app
