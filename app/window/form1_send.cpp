// Send Data: the send area goes out one write request per byte.
#include <algorithm>

#include "app/sound/beep.h"
#include "app/text/gbk.h"
#include "app/text/hex_text.h"
#include "app/window/captions.h"
#include "app/window/form1.h"

namespace quill::app {

bool TForm1::CharacterMode() const { return Button6.text() == kCharacterMode; }

void TForm1::Button12Click() {
    Beep();
    if (PortOpen == 0) {
        ShowNotice(QStringLiteral("串口还没打开！"), QStringLiteral("错误！"));
        return;
    }
    const std::string text = EncodeGbk(Edit4.text());
    if (CharacterMode()) {
        Edit3.SetText(QStringLiteral("Send Data By COM-10"));
        SendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    } else {
        Edit3.SetText(QStringLiteral("Send Data By COM-16"));
        // Every pair is converted before the first byte goes out.
        const std::vector<uint8_t> bytes = HexPairsToBytes(text);
        SendBytes(bytes.data(), bytes.size());
    }
}

// A text longer than SendBuffer goes out in rounds of at most its size, so
// nothing is overrun or dropped. The first refused request ends the sending.
void TForm1::SendBytes(const uint8_t* bytes, size_t count) {
    size_t sent = 0;
    bool refused = false;
    while (sent < count && !refused) {
        const size_t round = std::min(SendBuffer.size(), count - sent);
        std::copy_n(bytes + sent, round, SendBuffer.begin());
        size_t k = 0;
        for (; k < round && !refused; ++k) refused = !Comm1.WritePortData(&SendBuffer[k], 1);
        SendBuffer.fill(0);
        sent += refused ? k - 1 : round;
    }
    NoteSent(bytes, sent, refused);
}

}  // namespace quill::app
