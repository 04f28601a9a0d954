// The receive area, Edit5: shows the latest received block as characters or
// as hexadecimal digits.
//
// Laying out a 4096-character line costs far more than a block takes to
// arrive, so the area is drawn at most once per display frame from the
// latest block, as the chart is. Its own text() draws a waiting block first,
// so every reader of Edit5 gets the latest block, never an older one.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "app/edit.h"
#include "app/latest_block.h"

namespace quill::app {

class TReceiveArea : public TEdit {
public:
    explicit TReceiveArea(QWidget* parent, std::chrono::milliseconds frame = kDisplayFrame);

    // Replaces what the area shows with this block, at the next frame.
    void ShowBlock(std::span<const uint8_t> block, bool hex);
    // The area's text, with any waiting block drawn first. Hides
    // TEdit::text() so that reading Edit5 cannot skip the drawing.
    QString text();

private:
    void Draw(std::span<const uint8_t> block);

    bool hex_ = false;  // the display mode of the latest block
    LatestBlock latest_;
};

}  // namespace quill::app
