// The window spine: start state, the three variants, keys, notices, the timer.
#include <QKeyEvent>
#include <QSignalSpy>

#include "calc/notice_texts.h"
#include "tests/app/window/form_fixture.h"

namespace quill::app::testing {
namespace {

using FormSpine = FormFixture;

// Each list's item count, selected index and shown text at start. For example, ComboBox2 holds 33
// rates with 9600 at index 16, and 1024000 is its last, at 32.
TEST_F(FormSpine, StartsWithTheListsFilledAndSelected) {
    struct List {
        TComboBox& combo;
        int count;
        int index;
        const char* text;
    } lists[] = {
        {form1->ComboBox1, 48, 0, "COM1"},     {form1->ComboBox2, 33, 16, "9600"},
        {form1->ComboBox3, 6, 4, "数据位8位"}, {form1->ComboBox4, 5, 0, "无校验None"},
        {form1->ComboBox5, 3, 0, "停止位1"},
    };
    for (const List& l : lists) {
        EXPECT_EQ(l.combo.count(), l.count);
        EXPECT_EQ(l.combo.ItemIndex(), l.index);
        EXPECT_EQ(l.combo.currentText(), QString::fromUtf8(l.text));
    }
    EXPECT_EQ(form1->ComboBox1.itemText(47), QStringLiteral("COM48"));
    EXPECT_EQ(form1->ComboBox2.itemText(32), QStringLiteral("1024000"));
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Quillmont"));
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_TRUE(form1->Button11.isEnabled());
    EXPECT_FALSE(form2->isVisible());
    // No port is open until one is opened.
    EXPECT_EQ(form1->PortOpen, 0);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(form1->Edit1.hasFocus());
}

// This test has no fixture: each case builds its own pair of windows, so the chart can differ from
// case to case.
TEST(FormVariants, ChartDecidesTheWindowHeight) {
    struct Case {
        std::unique_ptr<WaveformView> chart;
        int height;
    } cases[3];
    cases[0] = {std::make_unique<ChartWaveform>(WaveVariant::Bits16), 462};
    cases[1] = {std::make_unique<ChartWaveform>(WaveVariant::Bits8), 462};
    cases[2] = {nullptr, 278};
    for (Case& c : cases) {
        // form2 is declared before form1 in the loop body, so form1, which refers to it, is
        // destroyed first on each pass.
        TForm2 form2;
        // Taken before the move below leaves c.chart empty.
        const bool hasChart = c.chart != nullptr;
        TForm1 form1(form2, std::move(c.chart));
        // The width is 454 in every case. The height is 462 with either chart and 278 without one;
        // equal minimum and maximum sizes keep the window from being resized.
        EXPECT_EQ(form1.size(), QSize(454, c.height));
        EXPECT_EQ(form1.minimumSize(), form1.maximumSize());
        EXPECT_EQ(form1.findChild<QWidget*>(QStringLiteral("Chart1")) != nullptr, hasChart);
        EXPECT_FALSE(form1.windowFlags() & Qt::WindowMinMaxButtonsHint);
    }
}

// Enter in an edit clicks Sum, which copies Edit1's "2" into Edit3. Enter on the focused "+"
// button gives 2 + 3 = 5. Escape closes the window even from the combo's line edit. The three keys
// must leave exactly three beeps.
TEST_F(FormSpine, EnterClicksSumUnlessAButtonHasFocusAndEscExits) {
    form1->Edit1.setText(QStringLiteral("2"));
    form1->Edit2.setText(QStringLiteral("3"));
    QTest::keyClick(&form1->Edit2, Qt::Key_Return);
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("2"));  // Sum of Edit1

    form1->Button1.setFocus();
    QTest::keyClick(&form1->Button1, Qt::Key_Enter);
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("5"));  // "+"

    QTest::keyClick(form1->ComboBox2.lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(beeps, 3);
}

// The second notice overwrites the first one's text and title. Only one beep is counted for the
// two notices and the OK click, and hiding the window leaves its text in place.
TEST_F(FormSpine, NoticesReplaceEachOtherAndOkHidesTheWindow) {
    form1->ShowNotice(QStringLiteral("first"), QStringLiteral("错误！"));
    form1->ShowNotice(QStringLiteral("second"), QStringLiteral("成功！"));
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(NoticeText(), QStringLiteral("second"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("成功！"));
    Click(form2->Button1);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(NoticeText(), QStringLiteral("second"));
}

// Label1 of the message window cuts what is wider than its 220 pixels.
TEST_F(FormSpine, EveryNoticeTextFitsTheMessageWindow) {
    const char* texts[] = {
        calc::kNoticeFirstMissing,
        calc::kNoticeSecondMissing,
        calc::kNoticeBadFormat,
        calc::kNoticeZeroDivisor,
        calc::kNoticeZeroOperand,
        "你忘记输入要转换的数了！",
        "大于2147483647将导致错误的结果！",
        "你还没选择串口！",
        "你还没选择波特率！",
        "你还没选择数据位！",
        "你还没选择校验方式！",
        "该串口不支持4位数据！",
        "该串口不支持9位数据！",
        "串口已经成功打开！",
        "串口已经成功关闭！",
        "串口还没打开，无法关闭！",
        "串口还没打开！",
        "串口已经断开！",
        "感谢您使用Quillmont！",
    };
    // Each text's advance in Label1's own font must stay within 220 pixels.
    const QFontMetrics metrics(form2->Label1.font());
    for (const char* text : texts)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(text)), 220) << text;
}

// The first tick is seen by its beep: qWaitFor polls for up to 5000 ms. After the tick the timer
// is off and Edit1 is still empty.
TEST_F(FormSpine, FirstTimerTickComesAboutASecondAfterStartAndTurnsItOff) {
    EXPECT_TRUE(form1->Timer1.Enabled());
    EXPECT_EQ(form1->Timer1.Interval(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return beeps == 1; }, 5000));
    EXPECT_FALSE(form1->Timer1.Enabled());
    EXPECT_TRUE(form1->Edit1.text().isEmpty());
}

// Timer1Timer is called directly. Only the exact uppercase prefixes "DEC=" on Edit1 and "HEX=" on
// Edit2 are removed: "dec=5" stays as it is, and "HEX=" becomes empty.
TEST_F(FormSpine, TimerStripsOnlyTheExactPrefixes) {
    struct Case {
        const char *edit1, *edit2, *after1, *after2;
    } cases[] = {
        {"DEC=258", "HEX=102", "258", "102"},
        {"123", "HEX=FF", "123", "FF"},
        {"dec=5", "HEX=", "dec=5", ""},
    };
    for (const Case& c : cases) {
        form1->Edit1.setText(QString::fromUtf8(c.edit1));
        form1->Edit2.setText(QString::fromUtf8(c.edit2));
        // Reset before each call, so that each tick's single beep is counted on its own.
        beeps = 0;
        form1->Timer1Timer();
        EXPECT_EQ(form1->Edit1.text(), QString::fromUtf8(c.after1));
        EXPECT_EQ(form1->Edit2.text(), QString::fromUtf8(c.after2));
        EXPECT_EQ(beeps, 1);
    }
}

}  // namespace
}  // namespace quill::app::testing
