// The list, timer and receive-area stand-ins behave as the handlers expect.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/combo_box.h"
#include "app/controls/receive_area.h"
#include "app/controls/timer.h"

namespace quill::app {
namespace {

TEST(TComboBox, TypedTextHasNoIndexAndEveryKeystrokeIsAChange) {
    QWidget window;
    TComboBox combo(&window);
    combo.addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    int changes = 0;
    combo.OnChange = [&] { ++changes; };

    combo.SetItemIndex(1);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 0);

    QTest::keyClicks(combo.lineEdit(), QStringLiteral("x9"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo.ItemIndex(), -1);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo.count(), 2);  // typed text never becomes an item

    emit combo.activated(0);  // a pick from the drop-down
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(changes, 3);
}

TEST(TTimer, SameValueWritesChangeNothingAndNewOnesRestart) {
    QObject owner;
    TTimer timer(&owner);
    timer.SetInterval(60000);
    const int fresh = timer.RemainingTime();
    ASSERT_GT(fresh, 0);

    timer.SetEnabled(true);  // already on: the countdown goes on
    timer.SetInterval(60000);
    EXPECT_LE(timer.RemainingTime(), fresh);

    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetEnabled(true);
    EXPECT_GT(timer.RemainingTime(), 59000);

    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));  // repeats while on
}

// A running timer's values written again, far more often than its interval,
// do not put its tick off. Were every write a restart, the tick would never
// come and the wait would run out.
TEST(TTimer, RewritingTheValuesItHasDoesNotPutTheTickOff) {
    struct Case {
        const char* label;
        std::function<void(TTimer&)> rewrite;
    } cases[] = {
        {"Enabled", [](TTimer& t) { t.SetEnabled(true); }},
        {"Interval", [](TTimer& t) { t.SetInterval(200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QObject owner;
        TTimer timer(&owner);
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.SetInterval(200);
        // The wait runs its predicate every few milliseconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                c.rewrite(timer);
                return ticks >= 1;
            },
            5000));
    }
}

// A frame that never ends within the test: only what reading draws shows.
TEST(TReceiveArea, ReadingDrawsTheLatestWaitingBlockFirst) {
    struct Block {
        std::string bytes;
        bool hex;
    };
    struct Case {
        std::vector<Block> blocks;
        const char* text;
    } cases[] = {
        {{{"AB", false}}, "AB"},  // a lone block is drawn at once
        {{{"AB", false}, {"\x0A\xFF", true}}, "0AFF"},
        {{{"\x0A\xFF", true}, {"CD", false}, {std::string("E\0F", 3), false}}, "E"},
        {{{"AB", true}, {"CD", true}, {"", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TReceiveArea area(nullptr, std::chrono::hours(1));
        for (const Block& b : c.blocks)
            area.ShowBlock(
                std::span(reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size()), b.hex);
        EXPECT_EQ(area.LatestText(), QString::fromUtf8(c.text));
        EXPECT_EQ(static_cast<QLineEdit&>(area).text(), QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace quill::app
