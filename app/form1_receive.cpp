// Each received block: the chart, the receive area and the status label.
#include <algorithm>
#include <cstring>

#include "app/form1.h"
#include "app/gbk.h"
#include "app/hex_text.h"

namespace quill::app {

void TForm1::Comm1ReceiveData(comm::TComm& /*Sender*/, const uint8_t* Buffer,
                              uint16_t BufferLength) {
    Edit5.clear();
    // A block never exceeds the buffer, but never trust a length to index with.
    const size_t length = std::min<size_t>(BufferLength, ReceiveBuffer.size());
    std::copy_n(Buffer, length, ReceiveBuffer.begin());
    const std::span<const uint8_t> block(ReceiveBuffer.data(), length);
    if (Chart1) Chart1->ShowBlock(block);
    if (CharacterMode()) {
        Edit3.setText(QStringLiteral("Receive Data By COM-10"));
        // The text ends at the block's first zero byte.
        const auto end = std::find(block.begin(), block.end(), uint8_t{0});
        Edit5.setText(DecodeGbk(block.first(static_cast<size_t>(end - block.begin()))));
    } else {
        Edit3.setText(QStringLiteral("Receive Data By COM-16"));
        Edit5.setText(BytesToHex(block));
    }
    ReceiveBuffer.fill(0);
}

}  // namespace quill::app
