// Each received block: the chart, the receive area and the status label.
// The chart and the receive area draw the latest block once per frame.
#include <algorithm>

#include "app/window/form1.h"

namespace quill::app {

void TForm1::Comm1ReceiveData(comm::TComm& /*Sender*/, const uint8_t* Buffer,
                              uint16_t BufferLength) {
    NoteReceived(Buffer, BufferLength);
    // A block never exceeds the buffer, but never trust a length to index with.
    const size_t length = std::min<size_t>(BufferLength, ReceiveBuffer.size());
    std::copy_n(Buffer, length, ReceiveBuffer.begin());
    const std::span<const uint8_t> block(ReceiveBuffer.data(), length);
    if (Chart1) Chart1->ShowBlock(block);
    const bool hex = !CharacterMode();
    const QString label =
        hex ? QStringLiteral("Receive Data By COM-16") : QStringLiteral("Receive Data By COM-10");
    if (Edit3.text() != label) Edit3.SetText(label);
    Edit5.ShowBlock(block, hex);
    ReceiveBuffer.fill(0);
}

}  // namespace quill::app
