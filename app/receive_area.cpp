/*
 * Hands each block to latest_, whose callback Draw replaces the edit's text. hex_ records the mode
 * of the newest ShowBlock, and a later Draw uses that mode.
 */
#include "app/receive_area.h"

#include <algorithm>

#include "app/gbk.h"
#include "app/hex_text.h"

namespace quill::app {

TReceiveArea::TReceiveArea(QWidget* parent, std::chrono::milliseconds frame)
    : TEdit(parent), latest_([this](std::span<const uint8_t> block) { Draw(block); }, frame) {}

void TReceiveArea::ShowBlock(std::span<const uint8_t> block, bool hex) {
    hex_ = hex;
    latest_.Put(block);
}

QString TReceiveArea::text() {
    latest_.Flush();
    return TEdit::text();
}

void TReceiveArea::Draw(std::span<const uint8_t> block) {
    if (hex_) {
        SetText(BytesToHex(block));
    } else {
        // The text ends at the block's first zero byte.
        const auto end = std::find(block.begin(), block.end(), uint8_t{0});
        // In character mode "AB\0CD" shows as "AB"; hex mode shows every byte.
        SetText(DecodeGbk(block.first(static_cast<size_t>(end - block.begin()))));
    }
}

}  // namespace quill::app
