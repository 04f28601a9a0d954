// The list and timer stand-ins behave as the handlers expect.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/combo_box.h"
#include "app/timer.h"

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

}  // namespace
}  // namespace quill::app
