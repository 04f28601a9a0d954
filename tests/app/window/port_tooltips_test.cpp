// The port list drops down at once, with the tooltips found last, however
// long a look at the devices takes; the new ones go in when it ends.
#include "tests/app/port/scan_gate.h"
#include "tests/app/window/form_fixture.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

class PortTooltipsWindow : public FormFixture {
protected:
    PortTooltipCache::Scan ScanPorts() override { return gate_.Scan(); }
    // A scan held at the gate would hold the window's end.
    void TearDown() override {
        gate_.Open();
        FormFixture::TearDown();
    }

    QString Com1Tip() const { return form1->ComboBox1.itemData(0, Qt::ToolTipRole).toString(); }
    template <typename Pred>
    bool WaitFor(Pred pred) {
        return QTest::qWaitFor(pred, 10000);
    }

    // Before the window, which scans from its start.
    comm::testing::ScopedEnv ports_{"QUILLMONT_PORTS", "/ports/a"};
    // Outlives the window: TearDown ends the window, and its scans with it.
    ScanGate gate_;
};

TEST_F(PortTooltipsWindow, TheListDropsDownWithTheLastTooltipsWhileAScanWaits) {
    // A change in /dev may start a scan of its own: only the directory each
    // scan read is known.
    const QString fromA = QStringLiteral("/ports/a #");
    const QString fromB = QStringLiteral("/ports/b #");
    ASSERT_TRUE(WaitFor([&] { return Com1Tip().startsWith(fromA); })) << Com1Tip().toStdString();
    gate_.Close();
    const int started = gate_.Started();
    qputenv("QUILLMONT_PORTS", "/ports/b");

    form1->ComboBox1.showPopup();
    EXPECT_TRUE(Com1Tip().startsWith(fromA)) << Com1Tip().toStdString();
    EXPECT_TRUE(WaitFor([&] { return gate_.Started() > started; }));
    EXPECT_TRUE(Com1Tip().startsWith(fromA)) << Com1Tip().toStdString();

    gate_.Open();
    EXPECT_TRUE(WaitFor([&] { return Com1Tip().startsWith(fromB); })) << Com1Tip().toStdString();
    form1->ComboBox1.hidePopup();
}

}  // namespace
}  // namespace quill::app::testing
