// The calculator through the real window: buttons clicked, fields typed into.
#include "tests/app/window/form_fixture.h"

namespace quill::app::testing {
namespace {

using CalculatorWindow = FormFixture;

// One row per click: the two operands, the button by object name, and the expected state of the
// three outputs.
struct OperationCase {
    const char* edit1;
    const char* edit2;
    const char* button;  // object name
    const char* result;  // Edit3 afterwards ("keep" = unchanged)
    const char* notice;  // "" = none
    const char* error;   // error box text, "" = none
};

// Each case starts with "before" in Edit3, so "keep" can be told from a real result. Button5
// divides and Button8 raises to a power: 2 to the 1024 overflows a double, while an exponent of
// 2147483648 is past the int range and fails as an integer. 1/3 shows 15 significant digits.
TEST_F(CalculatorWindow, OperationsShowResultNoticeOrError) {
    const OperationCase cases[] = {
        {"1.5", "2.25", "Button1", "3.75", "", ""},
        {"10", "4", "Button5", "2.5", "", ""},
        {"1", "3", "Button5", "0.333333333333333", "", ""},
        {"7", "-0", "Button5", "keep", "倒数不能是0吧！", ""},
        {"", "", "Button2", "keep", "你忘记输入第一个数了！", ""},
        {"1 5", "2", "Button4", "keep", "你输入数据格式不对！", ""},
        {"2", "10", "Button8", "1024", "", ""},
        {"0", "5", "Button8", "keep", "你输入数据是0！", ""},
        {"1-2", "1", "Button1", "keep", "", "'1-2' is not a valid floating point value."},
        {"2", "1024", "Button8", "keep", "", "Floating point overflow."},
        {"2", "2147483648", "Button8", "keep", "", "'2147483648' is not a valid integer value."},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit1) + " " + c.button + " " + c.edit2);
        form1->Edit3.setText(QStringLiteral("before"));
        form1->Edit1.setText(QString::fromUtf8(c.edit1));
        form1->Edit2.setText(QString::fromUtf8(c.edit2));
        form2->Label1.clear();
        errors.clear();
        beeps = 0;
        // Looking the button up by object name lets the cases name any of the window's buttons.
        Click(*form1->findChild<QPushButton*>(QString::fromLatin1(c.button)));

        const QString expected = QString::fromUtf8(c.result) == QLatin1String("keep")
                                     ? QStringLiteral("before")
                                     : QString::fromUtf8(c.result);
        EXPECT_EQ(form1->Edit3.text(), expected);
        EXPECT_EQ(NoticeText(), QString::fromUtf8(c.notice));
        // The notice title is checked only when a notice is expected.
        if (*c.notice) {
            EXPECT_EQ(NoticeTitle(), QStringLiteral("错误！"));
        }
        EXPECT_EQ(errors.join(u'|'), QString::fromUtf8(c.error));
        // Every click beeps exactly once, whether it gives a result, a notice or an error.
        EXPECT_EQ(beeps, 1);
    }
}

// Button3 adds Edit1 to RunningTotal and shows the total in Edit3: 5, then 7.5, and after -7.5 it
// is back to 0. A malformed operand keeps the total and still selects Edit1 and focuses it; an
// empty one gives a notice and leaves focus on Edit2.
TEST_F(CalculatorWindow, SumKeepsARunningTotalAndSelectsTheOperand) {
    struct Step {
        const char* typed;
        const char* edit3;
        const char* notice;
        bool selected;
    } steps[] = {
        {"5", "5", "", true},
        {"2.5", "7.5", "", true},
        {"abc", "7.5", "你输入数据格式不对！", true},
        {"", "7.5", "你忘记输入第一个数了！", false},
        {"-7.5", "0", "", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        form1->Edit1.setText(QString::fromUtf8(s.typed));
        // Deselecting Edit1 and moving focus to Edit2 first lets the checks see only what the
        // click itself did.
        form1->Edit1.deselect();
        form1->Edit2.setFocus();
        form2->Label1.clear();
        Click(form1->Button3);
        EXPECT_EQ(form1->Edit3.text(), QString::fromUtf8(s.edit3));
        EXPECT_EQ(NoticeText(), QString::fromUtf8(s.notice));
        // Empty text cannot be selected, so selection is expected only when something was typed.
        EXPECT_EQ(form1->Edit1.hasSelectedText(), s.selected && *s.typed);
        EXPECT_EQ(form1->Edit1.hasFocus(), s.selected);
    }
}

// About shows the thanks notice and zeroes RunningTotal but leaves Edit3 showing 5; the next sum
// of 1 shows 1, not 6.
TEST_F(CalculatorWindow, AboutResetsTheRunningTotalButNotTheResultField) {
    form1->Edit1.setText(QStringLiteral("5"));
    Click(form1->Button3);
    Click(form1->Button6);
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("5"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("谢谢！"));
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
    form1->Edit1.setText(QStringLiteral("1"));
    Click(form1->Button3);
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("1"));
}

// The caption names the direction the click converts: hex to decimal under "16 -->10", decimal to
// hex under "10 -->16". A conversion flips it, and so does "1G" under "16 -->10", while "12.5"
// under "10 -->16" leaves it. A decimal above 2147483647 gives "FF" with a notice, and sixteen hex
// F's wrap to -1 as a signed 64-bit value.
TEST_F(CalculatorWindow, ConverterCaptionFollowsItsStates) {
    struct Step {
        const char* edit3;
        const char* captionAfter;
        const char* edit3After;
        const char* notice;
    } steps[] = {
        {"", "16 -->10", "", "你忘记输入要转换的数了！"},
        {"ff", "10 -->16", "255", ""},
        {"255", "16 -->10", "FF", ""},
        {"1G", "10 -->16", "1G", "你输入数据格式不对！"},
        {"12.5", "10 -->16", "12.5", "你输入数据格式不对！"},
        {"2147483648", "16 -->10", "FF", "大于2147483647将导致错误的结果！"},
        {"FFFFFFFFFFFFFFFF", "10 -->16", "-1", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.edit3);
        form1->Edit3.setText(QString::fromUtf8(s.edit3));
        form2->Label1.clear();
        Click(form1->Button7);
        EXPECT_EQ(form1->Button7.text(), QString::fromUtf8(s.captionAfter));
        EXPECT_EQ(form1->Edit3.text(), QString::fromUtf8(s.edit3After));
        EXPECT_EQ(NoticeText(), QString::fromUtf8(s.notice));
    }
}

}  // namespace
}  // namespace quill::app::testing
