#include "app/controls/receive_area.h"

#include <QEvent>
#include <algorithm>
#include <utility>

#include "app/text/gbk.h"
#include "app/text/hex_text.h"

namespace quill::app {

TReceiveArea::TReceiveArea(QWidget* parent, std::chrono::milliseconds frame)
    : TEdit(parent), latest_([this](std::span<const uint8_t> block) { Draw(block); }, frame) {
    // Any other writer of the text replaces the block.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!showing_) whole_.reset();
    });
    QAccessible::installActivationObserver(this);
}

TReceiveArea::~TReceiveArea() { QAccessible::removeActivationObserver(this); }

void TReceiveArea::ShowBlock(std::span<const uint8_t> block, bool hex) {
    hex_ = hex;
    latest_.Put(block);
}

QString TReceiveArea::LatestText() {
    latest_.Flush();
    return whole_ ? *whole_ : TEdit::text();
}

void TReceiveArea::Draw(std::span<const uint8_t> block) {
    if (hex_) {
        Show(BytesToHex(block));
    } else {
        // The text ends at the block's first zero byte.
        const auto end = std::find(block.begin(), block.end(), uint8_t{0});
        Show(DecodeGbk(block.first(static_cast<size_t>(end - block.begin()))));
    }
}

void TReceiveArea::Show(const QString& text) {
    const QString shown =
        hasFocus() || QAccessible::isActive() ? text : start_.Of(text, font(), width());
    whole_ = shown.size() < text.size() ? std::optional<QString>(text) : std::nullopt;
    showing_ = true;
    SetText(shown);
    showing_ = false;
}

void TReceiveArea::ShowWhole() {
    if (!whole_) return;
    const QString text = std::move(*whole_);
    whole_.reset();
    showing_ = true;
    SetText(text);
    showing_ = false;
}

// Before the edit handles any of these, it must hold all of its text. A new
// size or font would also call for another start: the next block finds it.
bool TReceiveArea::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            ShowWhole();
            break;
        default:
            break;
    }
    return TEdit::event(event);
}

void TReceiveArea::accessibilityActiveChanged(bool active) {
    if (active) ShowWhole();
}

}  // namespace quill::app
