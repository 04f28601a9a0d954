// The receive area holding only the start of a long block while nobody can
// reach the rest: it draws what the whole block draws, and everything that
// reaches past what shows gets the whole block.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <functional>
#include <random>

#include "app/text/gbk.h"
#include "app/text/hex_text.h"
#include "tests/app/window/form_fixture.h"

namespace quill::app::testing {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Repeated(const std::string& piece, size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    text.resize(size);
    return Bytes(text);
}

std::vector<uint8_t> Noise(size_t size) {
    std::mt19937 random(7);
    std::vector<uint8_t> block(size);
    for (uint8_t& b : block) b = static_cast<uint8_t>(random());
    return block;
}

// The benchmark's block: every character from the space to 'y'.
std::vector<uint8_t> Cycle() {
    std::vector<uint8_t> block(2048);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x20 + i % 90);
    return block;
}

// A line, then one glyph higher or lower than any in it, far past the edit's
// right edge: the edit centres the whole line by it.
std::vector<uint8_t> WithLate(const std::string& line, const std::string& late) {
    std::vector<uint8_t> block = Repeated(line, 2000);
    std::copy(late.begin(), late.end(), block.begin() + 1500);
    return block;
}

struct Case {
    const char* name;
    std::vector<uint8_t> block;
    bool hex;
    bool shortened;  // the edit holds only a start of it
};

std::vector<Case> Cases() {
    std::vector<uint8_t> lateChinese = Repeated("plain text ", 2000);
    lateChinese[1800] = 0xD6;
    lateChinese[1801] = 0xD0;
    return {
        {"every character from the space to y", Cycle(), false, true},
        {"hexadecimal digits", Noise(2048), true, true},
        {"a high glyph far off", WithLate("gpqy ACE ", "$"), false, true},
        {"a high letter far off", WithLate("gpqy ACE ", "\xA8\xB6"), false, true},
        {"a low glyph far off", WithLate("$ACE mnorsz ", "j"), false, true},
        {"only glyphs above the baseline", Repeated("'^\"*'`", 2000), false, true},
        {"narrow glyphs", Repeated("il|.:;!", 2000), false, true},
        {"ligatures", Repeated("office affluent fjord fifl ", 2000), false, true},
        {"line breaks", Repeated("line one\r\nline two\r\n", 2000), false, true},
        {"a tab", Repeated("a\tb ", 2000), false, false},
        {"Chinese", Repeated("\xD6\xD0\xCE\xC4", 2000), false, false},
        {"Chinese far off", lateChinese, false, false},
        {"short", Bytes("short text"), false, false},
    };
}

// The block as the area decodes it (no block here has a zero byte).
QString Decoded(const Case& c) { return c.hex ? BytesToHex(c.block) : DecodeGbk(c.block); }

class ReceiveArea : public FormFixture {
protected:
    // The block shown in Edit5 while another control has the focus; its
    // whole text as Edit5's text() gives it.
    QString ShowUnfocused(const Case& c) {
        form1->Edit1.setFocus();
        form1->Edit5.ShowBlock(c.block, c.hex);
        return form1->Edit5.LatestText();
    }
    // What the edit itself holds, as Qt's own readers of it see it.
    QString Held() { return static_cast<QLineEdit&>(form1->Edit5).text(); }
};

// Edit4 has Edit5's size, font and colours: given the whole text, it draws
// what Edit5 must.
TEST_F(ReceiveArea, DrawsEveryPixelTheWholeBlockDraws) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString whole = ShowUnfocused(c);
        form1->Edit4.SetText(whole);
        EXPECT_EQ(Held().size() < whole.size(), c.shortened);
        EXPECT_EQ(form1->Edit5.grab().toImage(), form1->Edit4.grab().toImage());
        EXPECT_EQ(form1->Edit5.cursorPosition(), 0);
    }
}

TEST_F(ReceiveArea, TextIsTheWholeBlock) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowUnfocused(c), Decoded(c));
    }
}

// Whatever can reach past what shows finds the whole block in the edit, with
// the caret still at its start.
TEST_F(ReceiveArea, WhatReachesPastTheStartFindsTheWholeBlock) {
    struct Reach {
        const char* name;
        std::function<void(TReceiveArea&)> reach;
        bool caretStays;  // a click puts the caret where it lands
    } reaches[] = {
        {"the focus", [](TReceiveArea& e) { e.setFocus(); }, true},
        {"a click",
         [](TReceiveArea& e) {
             QTest::mouseClick(&e, Qt::LeftButton, {}, {5, 5});
         },
         false},
        {"a key sent to it", [](TReceiveArea& e) { QTest::keyClick(&e, Qt::Key_Shift); }, true},
        {"a context menu",
         [](TReceiveArea& e) {
             QContextMenuEvent event(QContextMenuEvent::Mouse, {5, 5}, e.mapToGlobal(QPoint(5, 5)));
             QCoreApplication::sendEvent(&e, &event);
             if (auto* menu = e.findChild<QMenu*>()) menu->close();
         },
         true},
    };
    const Case block = Cases()[0];
    for (const Reach& r : reaches) {
        SCOPED_TRACE(r.name);
        const QString whole = ShowUnfocused(block);
        ASSERT_LT(Held().size(), whole.size());
        r.reach(form1->Edit5);
        EXPECT_EQ(Held(), whole);
        if (r.caretStays) {
            EXPECT_EQ(form1->Edit5.cursorPosition(), 0);
        }
    }
}

TEST_F(ReceiveArea, CopyingAllOfItCopiesTheWholeBlock) {
    const QString whole = ShowUnfocused(Cases()[0]);
    form1->Edit5.setFocus();
    QTest::keyClick(&form1->Edit5, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&form1->Edit5, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(form1->Edit5.selectedText(), whole);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
}

// A drop lands in the whole block, not in the start the edit was holding.
TEST_F(ReceiveArea, ADropLandsInTheWholeBlock) {
    const QString whole = ShowUnfocused(Cases()[0]);
    QMimeData data;
    data.setText(QStringLiteral("XY"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(form1->Edit5).event(&drop);
    EXPECT_EQ(form1->Edit5.LatestText().size(), whole.size() + 2);
}

}  // namespace
}  // namespace quill::app::testing
