// The data-area sums and the timer that strips their prefixes.
#include "app/sound/beep.h"
#include "app/text/gbk.h"
#include "app/text/hex_text.h"
#include "app/window/captions.h"
#include "app/window/form1.h"

namespace quill::app {

void TForm1::Button13Click() {
    Beep();
    Timer1.SetEnabled(true);
    Timer1.SetInterval(3000);
    const bool sendArea = Button13.text() == kSendSum;
    // Edit5's LatestText() draws a waiting block and gives the whole block.
    const QString area = sendArea ? Edit4.text() : Edit5.LatestText();
    const int64_t sum = HexPairSum(EncodeGbk(area));
    Edit1.SetText(QStringLiteral("DEC=%1").arg(sum));
    Edit2.SetText(QStringLiteral("HEX=%1").arg(sum, 0, 16).toUpper());
    if (sendArea) {
        Edit3.SetText(QStringLiteral("Send Data Area Sum"));
        Button13.setText(kReceiveSum);
    } else {
        Edit3.SetText(QStringLiteral("Receive Data Area Sum"));
        Button13.setText(kSendSum);
    }
}

void TForm1::Timer1Timer() {
    const QString text1 = Edit1.text();
    const QString text2 = Edit2.text();
    if (text1.startsWith(QLatin1String("DEC="))) Edit1.SetText(text1.mid(4));
    if (text2.startsWith(QLatin1String("HEX="))) Edit2.SetText(text2.mid(4));
    Timer1.SetEnabled(false);
    Beep();
}

}  // namespace quill::app
