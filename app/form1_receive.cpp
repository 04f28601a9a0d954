// Each received block: the chart, the receive area and the status label.
//
// Laying out a 4096-character line costs far more than a block takes to
// arrive, so the receive area is drawn at most once per display frame from
// the latest block, as the chart is. Handlers that read the area flush it
// first, so nobody ever sees an older block than the latest.
#include <algorithm>

#include "app/form1.h"
#include "app/gbk.h"
#include "app/hex_text.h"

namespace quill::app {

void TForm1::Comm1ReceiveData(comm::TComm& /*Sender*/, const uint8_t* Buffer,
                              uint16_t BufferLength) {
    // A block never exceeds the buffer, but never trust a length to index with.
    const size_t length = std::min<size_t>(BufferLength, ReceiveBuffer.size());
    std::copy_n(Buffer, length, ReceiveBuffer.begin());
    const std::span<const uint8_t> block(ReceiveBuffer.data(), length);
    if (Chart1) Chart1->ShowBlock(block);
    const bool hex = !CharacterMode();
    const QString label = hex ? QStringLiteral("Receive Data By COM-16")
                              : QStringLiteral("Receive Data By COM-10");
    if (Edit3.text() != label) Edit3.setText(label);
    receiveShown_.assign(block.begin(), block.end());
    receiveShownHex_ = hex;
    receivePending_ = true;
    receiveFrame_.Request();
    ReceiveBuffer.fill(0);
}

void TForm1::FlushReceiveArea() {
    if (!receivePending_) return;
    receivePending_ = false;
    const std::span<const uint8_t> block(receiveShown_);
    if (receiveShownHex_) {
        Edit5.setText(BytesToHex(block));
    } else {
        // The text ends at the block's first zero byte.
        const auto end = std::find(block.begin(), block.end(), uint8_t{0});
        Edit5.setText(DecodeGbk(block.first(static_cast<size_t>(end - block.begin()))));
    }
}

}  // namespace quill::app
