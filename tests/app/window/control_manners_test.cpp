// How the controls react where Qt's defaults differ from the classic controls
// the window was laid out with: pasting, the caret after the program writes,
// the wheel, the keys and the focus.
#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "tests/app/window/form_fixture.h"

namespace quill::app::testing {
namespace {

struct PasteCase {
    const char* name;
    std::function<void(TEdit&)> paste;
    const char* expected;  // from "xy" with the caret after "x"
};

void PasteByKey(TEdit& edit, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&edit, key, modifiers);
}

void PasteFromContextMenu(TEdit& edit) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&edit, &event);
    auto* menu = edit.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
        return action->text().startsWith(QLineEdit::tr("&Paste"));
    });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(edit.findChild<QMenu*>(), nullptr);
}

// A text dropped at the end of the edit.
void Drop(TEdit& edit) {
    QMimeData data;
    data.setText(QGuiApplication::clipboard()->text());
    QDropEvent event(QPointF(edit.width() - 2, 5), Qt::CopyAction, &data, Qt::LeftButton,
                     Qt::NoModifier);
    // Straight to the edit: the application passes a drop on only after a
    // drag has entered.
    static_cast<QObject&>(edit).event(&event);
}

class ControlManners : public FormFixture {};

// Several lines brought into a single-line edit: only the first arrives.
TEST_F(ControlManners, PastedOrDroppedTextStopsAtTheFirstLineBreak) {
    const PasteCase cases[] = {
        {"Ctrl+V", [](TEdit& e) { PasteByKey(e, Qt::Key_V, Qt::ControlModifier); }, "xABy"},
        {"Shift+Insert", [](TEdit& e) { PasteByKey(e, Qt::Key_Insert, Qt::ShiftModifier); },
         "xABy"},
        {"context menu", PasteFromContextMenu, "xABy"},
        {"drop", Drop, "xyAB"},
    };
    const char* clips[] = {"AB\r\nCD", "AB\nCD\nEF", "AB\rCD", "AB"};
    for (const PasteCase& c : cases) {
        for (const char* clip : clips) {
            SCOPED_TRACE(std::string(c.name) + " of " + clip);
            TEdit& edit = form1->Edit4;
            edit.setFocus();
            edit.setText(QStringLiteral("xy"));
            edit.setCursorPosition(1);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(clip));
            c.paste(edit);
            EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        }
    }
}

TEST_F(ControlManners, PasteReplacesTheSelectionEvenWithAnEmptyFirstLine) {
    TEdit& edit = form1->Edit1;
    edit.setFocus();
    edit.setText(QStringLiteral("12345"));
    edit.setSelection(1, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("\r\n9"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("15"));
}

// Wherever the program writes an edit, its text shows from the start.
TEST_F(ControlManners, EditsTheProgramWritesShowTheirStart) {
    const QString longOperand = QStringLiteral("1234567890123456789012345678901234567890");
    struct Case {
        const char* name;
        std::function<void()> write;
        TEdit* edit;
    } cases[] = {
        {"Edit5 receives a block",
         [&] {
             const QByteArray block(300, 'A');
             form1->Comm1ReceiveData(form1->Comm1, reinterpret_cast<const uint8_t*>(block.data()),
                                     static_cast<uint16_t>(block.size()));
             form1->Edit5.LatestText();  // draws the waiting block
         },
         &form1->Edit5},
        {"Edit3 shows a result",
         [&] {
             form1->Edit1.setText(longOperand);
             form1->Edit2.setText(QStringLiteral("1"));
             Click(form1->Button1);
         },
         &form1->Edit3},
        {"Edit1 shows a data-area sum",
         [&] {
             form1->Edit4.setText(QStringLiteral("FF"));
             Click(form1->Button13);
         },
         &form1->Edit1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(QStringLiteral("old text"));
        c.edit->end(false);
        c.write();
        EXPECT_NE(c.edit->text(), QStringLiteral("old text"));
        EXPECT_EQ(c.edit->cursorPosition(), 0);
    }
}

QWheelEvent WheelDown(QWidget& over) {
    const QPointF at(over.width() / 2.0, over.height() / 2.0);
    return QWheelEvent(at, over.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

// A wheel turned over a list changes it only while the list has the focus.
TEST_F(ControlManners, TheWheelMovesOnlyAFocusedList) {
    int changes = 0;
    form1->ComboBox2.OnChange = [&] { ++changes; };
    form1->Edit1.setFocus();
    QWheelEvent passing = WheelDown(form1->ComboBox2);
    QCoreApplication::sendEvent(&form1->ComboBox2, &passing);
    EXPECT_EQ(form1->ComboBox2.currentText(), QStringLiteral("9600"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QApplication::focusWidget(), &form1->Edit1);

    form1->ComboBox2.setFocus();
    QWheelEvent focused = WheelDown(form1->ComboBox2);
    QCoreApplication::sendEvent(&form1->ComboBox2, &focused);
    EXPECT_EQ(form1->ComboBox2.currentText(), QStringLiteral("11400"));
    EXPECT_EQ(form1->ComboBox2.ItemIndex(), 17);
    EXPECT_EQ(changes, 1);
}

// Close COM disables itself: no control keeps the focus, so Enter is Sum and
// Space presses nothing.
TEST_F(ControlManners, DisablingTheFocusedButtonLeavesNoControlFocused) {
    form1->Edit1.setText(QStringLiteral("5"));
    Click(form1->Button11);
    ASSERT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form1.get());
    form2->hide();
    QTest::keyClick(form1.get(), Qt::Key_Space);
    EXPECT_FALSE(form2->isVisible());
    QTest::keyClick(form1.get(), Qt::Key_Return);
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("5"));
}

// The window's default and cancel keys are the plain keys; the keypad's
// Enter is Enter.
TEST_F(ControlManners, EnterAndEscActOnlyWithoutModifiers) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool acts;
    } cases[] = {
        {Qt::Key_Return, Qt::ShiftModifier, false},
        {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, false},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Escape, Qt::ControlModifier, false},
        {Qt::Key_Escape, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " with " << c.modifiers.toInt());
        form1->show();
        form1->Edit1.setText(QStringLiteral("1"));
        form1->Edit3.clear();
        QTest::keyClick(&form1->Edit2, c.key, c.modifiers);
        if (c.key == Qt::Key_Escape) {
            EXPECT_EQ(!form1->isVisible(), c.acts);
        } else {
            EXPECT_EQ(!form1->Edit3.text().isEmpty(), c.acts);
        }
    }
}

TEST_F(ControlManners, TheMessageWindowsOkTakesEnterAndBelongsToTheMainWindow) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        form1->ShowNotice(QStringLiteral("note"), QStringLiteral("注意！"));
        ASSERT_TRUE(form2->isVisible());
        QTest::keyClick(&form2->Button1, key);
        EXPECT_FALSE(form2->isVisible()) << key;
    }
    EXPECT_EQ(beeps, 3);
    ASSERT_NE(form2->windowHandle(), nullptr);
    EXPECT_EQ(form2->windowHandle()->transientParent(), form1->windowHandle());
    EXPECT_FALSE(form2->isModal());
}

// Pixels of the highlight colour in an edit as it is drawn.
int HighlightPixels(TEdit& edit) {
    const QImage image = edit.grab().toImage();
    const QColor highlight =
        QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == highlight) ++count;
    return count;
}

// A selection shows only in the edit that has the focus.
TEST_F(ControlManners, AnUnfocusedEditHidesItsSelection) {
    TEdit& edit = form1->Edit4;
    form1->Edit1.setFocus();
    edit.setText(QStringLiteral("MMMMMMMM"));
    edit.selectAll();
    EXPECT_EQ(HighlightPixels(edit), 0);
    edit.setFocus();
    ASSERT_TRUE(edit.hasSelectedText());
    EXPECT_GT(HighlightPixels(edit), 50);
    form1->Edit1.setFocus();
    EXPECT_EQ(HighlightPixels(edit), 0);
}

TEST_F(ControlManners, AListDropsDownEightItems) {
    form1->ComboBox1.showPopup();
    QAbstractItemView* view = form1->ComboBox1.view();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->viewport()->height() / view->sizeHintForRow(0), 8);
    form1->ComboBox1.hidePopup();
}

// The keypad's decimal key as layouts send it: the calculator's edits take
// a point, the send area keeps what was typed, and the main keyboard's comma
// stays a comma everywhere.
TEST_F(ControlManners, TheKeypadDecimalKeyTypesAPointInTheCalculator) {
    struct Case {
        const char* name;
        QString text;
        Qt::KeyboardModifiers modifiers;
        const char* operand;  // what Edit1 to Edit3 show
        QString data;         // what Edit4 shows
    };
    const QString arabic(QChar(0x066B));
    const std::vector<Case> cases = {
        {"German keypad", QStringLiteral(","), Qt::KeypadModifier, "1.5", QStringLiteral("1,5")},
        {"English keypad", QStringLiteral("."), Qt::KeypadModifier, "1.5", QStringLiteral("1.5")},
        {"Arabic keypad", arabic, Qt::KeypadModifier, "1.5", QStringLiteral("1") + arabic + "5"},
        {"main comma", QStringLiteral(","), Qt::NoModifier, "1,5", QStringLiteral("1,5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TEdit* edit : {&form1->Edit1, &form1->Edit2, &form1->Edit3, &form1->Edit4}) {
            edit->clear();
            QTest::keyClick(edit, Qt::Key_1, Qt::KeypadModifier);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, c.modifiers, c.text);
            QCoreApplication::sendEvent(edit, &press);
            QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
            const QString expected = edit == &form1->Edit4 ? c.data : QString::fromUtf8(c.operand);
            EXPECT_EQ(edit->text(), expected) << edit->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace quill::app::testing
