// The receive area, Edit5: shows the latest received block as characters or
// as hexadecimal digits.
//
// Laying out a 4096-character line costs far more than a block takes to
// arrive, so the area is drawn at most once per display frame from the
// latest block, as the chart is. LatestText() draws a waiting block first,
// so a reader of Edit5 gets the latest block, never an older one.
//
// While nobody can reach past what shows (the area has no focus and no
// screen reader is on), the edit holds only the start of a long block that
// it draws (see ShownStart), and the block itself waits here. Whatever could
// reach the rest first puts the whole block back in the edit: the focus, a
// click, a key, a context menu, a drag arriving, a screen reader starting.
#pragma once

#include <QAccessible>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "app/controls/edit.h"
#include "app/controls/shown_start.h"
#include "app/frames/latest_block.h"

namespace quill::app {

class TReceiveArea : public TEdit, private QAccessible::ActivationObserver {
public:
    explicit TReceiveArea(QWidget* parent, std::chrono::milliseconds frame = kDisplayFrame);
    ~TReceiveArea() override;

    // Replaces what the area shows with this block, at the next frame.
    void ShowBlock(std::span<const uint8_t> block, bool hex);
    // The whole block the area shows, with any waiting block drawn first.
    // A name of its own: QLineEdit::text() is not virtual, and may hold only
    // the start of a long block.
    QString LatestText();

protected:
    bool event(QEvent* event) override;

private:
    void Draw(std::span<const uint8_t> block);
    void Show(const QString& text);
    // Puts the whole block in the edit, if it holds only its start.
    void ShowWhole();
    void accessibilityActiveChanged(bool active) override;

    bool hex_ = false;  // the display mode of the latest block
    LatestBlock latest_;
    ShownStart start_;
    std::optional<QString> whole_;  // the block, while the edit holds its start
    bool showing_ = false;          // the edit's text is being set from here
};

}  // namespace quill::app
