// The calculator's handlers: they feed the calc library the texts of the
// fields and show what it yields.
#include "app/sound/beep.h"
#include "app/window/captions.h"
#include "app/window/form1.h"
#include "calc/base_convert.h"
#include "calc/operations.h"
#include "calc/running_total.h"

namespace quill::app {
namespace {

// The calc library takes and returns UTF-8 std::string, so every text passes through these two
// helpers.
std::string Utf8(const QString& text) { return text.toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A result goes to Edit3, a notice to the message window.
void TForm1::ShowOutcome(const calc::CalcOutcome& outcome) {
    if (outcome.IsResult()) {
        Edit3.SetText(FromUtf8(outcome.text));
    } else {
        ShowNotice(FromUtf8(outcome.text), FromUtf8(outcome.title));
    }
}

// Both operands are read before the call, and the outcome then goes to Edit3 or to the message
// window.
void TForm1::RunCalculation(std::string_view sign) {
    Beep();
    const std::string text1 = Utf8(Edit1.text());
    const std::string text2 = Utf8(Edit2.text());
    // An empty sign selects the power; that is how Button8Click asks for X ^ Y.
    ShowOutcome(sign.empty() ? calc::CalculatePower(text1, text2)
                             : calc::Calculate(sign, text1, text2));
}

void TForm1::Button1Click() { RunCalculation("+"); }
void TForm1::Button2Click() { RunCalculation("-"); }
void TForm1::Button4Click() { RunCalculation("*"); }
void TForm1::Button5Click() { RunCalculation("/"); }
void TForm1::Button8Click() { RunCalculation(""); }

void TForm1::SelectAllOfEdit1() {
    // Selecting all and giving Edit1 the focus lets the next number typed replace the last one.
    Edit1.setSelection(0, 255);
    Edit1.selectAll();
    Edit1.setFocus();
}

void TForm1::Button3Click() {
    Beep();
    // Button6Click sets RunningTotal back to 0, which starts a new sum.
    const calc::CalcOutcome outcome = calc::AddToRunningTotal(Utf8(Edit1.text()), RunningTotal);
    if (outcome.IsResult()) {
        Edit3.SetText(FromUtf8(outcome.text));
        SelectAllOfEdit1();
        return;
    }
    // The format notice selects the operand first; the empty one leaves it be.
    if (!Edit1.text().isEmpty()) SelectAllOfEdit1();
    ShowNotice(FromUtf8(outcome.text), FromUtf8(outcome.title));
}

void TForm1::Button7Click() {
    Beep();
    const QString text = Edit3.text();
    if (text.isEmpty()) {
        ShowNotice(QStringLiteral("你忘记输入要转换的数了！"), QStringLiteral("错误！"));
        return;
    }
    // The caption flips before the conversion runs, so it flips even when the hex-to-dec outcome
    // is a notice. Any caption other than kHexToDec means decimal to hex.
    if (Button7.text() == kHexToDec) {
        Button7.setText(kDecToHex);
        ShowOutcome(calc::ConvertHexToDec(Utf8(text)));
        return;
    }
    const calc::DecToHexOutcome converted = calc::ConvertDecToHex(Utf8(text));
    // A failed decimal-to-hex conversion leaves the caption as it was, so the next click tries the
    // same direction again.
    if (!converted.outcome.IsResult()) {
        ShowNotice(FromUtf8(converted.outcome.text), FromUtf8(converted.outcome.title));
        return;
    }
    Button7.setText(kHexToDec);
    // Here the warning comes first and the result is still written to Edit3 after it.
    if (converted.tooLarge)
        ShowNotice(QStringLiteral("大于2147483647将导致错误的结果！"), QStringLiteral("错误！"));
    Edit3.SetText(FromUtf8(converted.outcome.text));
}

}  // namespace quill::app
