// The tooltips scanned off the window thread: kept while the next scan
// runs, one scan at a time, and scanned again when the ports directory moves.
#include "app/port/port_tooltip_cache.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <stdexcept>

#include "app/errors/error_report.h"
#include "tests/app/port/scan_gate.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

using comm::testing::ScopedEnv;

// Spins the Qt event loop until pred holds or ten seconds pass, so signals sent from the scan
// thread get delivered; false means the time ran out.
template <typename Pred>
bool WaitFor(Pred pred) {
    return QTest::qWaitFor(pred, 10000);
}

TEST(PortTooltipCache, KeepsTheLastTipsWhileOneScanRunsAndRunsTheAskedOneAfter) {
    const ScopedEnv ports("QUILLMONT_PORTS", "/ports/a");
    const QString dir = QStringLiteral("/ports/a");
    ScanGate gate;
    // Two tips per scan, each reading the ports directory and the scan's number, such as "/ports/a
    // #1" from the first scan.
    PortTooltipCache cache(2, gate.Scan());
    int scanned = 0;
    QObject::connect(&cache, &PortTooltipCache::Scanned, [&] { ++scanned; });
    cache.Rescan();
    ASSERT_TRUE(WaitFor([&] { return scanned == 1; }));
    EXPECT_EQ(cache.Tips(), std::vector<QString>(2, ScanGate::TipOf(dir, 1)));

    // With the gate shut, the second scan stays inside the scan function, so the next asks arrive
    // while it runs.
    gate.Close();
    cache.Rescan();
    ASSERT_TRUE(WaitFor([&] { return gate.Started() == 2; }));
    // Asked for while the second runs: one more scan, after it.
    cache.Rescan();
    // Two asks while one scan runs still make a single scan: three start in all, not four.
    cache.Rescan();
    EXPECT_EQ(cache.Tips(), std::vector<QString>(2, ScanGate::TipOf(dir, 1)));
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return scanned == 3; }));
    EXPECT_EQ(cache.Tips(), std::vector<QString>(2, ScanGate::TipOf(dir, 3)));
    EXPECT_EQ(gate.Started(), 3);
    // The scans never overlapped here.
    EXPECT_EQ(gate.MostAtOnce(), 1);
}

TEST(PortTooltipCache, ScansAgainWhenThePortsDirectoryMoves) {
    struct Step {
        const char* dir;
        bool rescans;
    } steps[] = {{"/ports/a", false}, {"/ports/b", true}, {"/ports/b", false}, {"/ports/a", true}};
    const ScopedEnv ports("QUILLMONT_PORTS", "/ports/a");
    ScanGate gate;
    PortTooltipCache cache(1, gate.Scan());
    int scanned = 0;
    QObject::connect(&cache, &PortTooltipCache::Scanned, [&] { ++scanned; });
    cache.Rescan();
    ASSERT_TRUE(WaitFor([&] { return scanned == 1; }));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dir);
        qputenv("QUILLMONT_PORTS", step.dir);
        const int before = scanned;
        EXPECT_EQ(cache.RescanIfMoved(), step.rescans);
        if (!step.rescans) continue;
        ASSERT_TRUE(WaitFor([&] { return scanned == before + 1; }));
        // With the gate open every scan finishes, so the scan's number equals the count of Scanned
        // signals, e.g. "/ports/b #2" on the second step.
        EXPECT_EQ(cache.Tips().front(), ScanGate::TipOf(QString::fromLatin1(step.dir), scanned));
    }
}

TEST(PortTooltipCache, AFailedScanIsReportedAndTheLastTipsStay) {
    QStringList errors;
    SetErrorReportHook([&](const QString& text) { errors << text; });
    // Clears the hook on any exit, including an assertion that returns early.
    const auto unhook = qScopeGuard([] { SetErrorReportHook(nullptr); });
    std::atomic<int> calls = 0;
    PortTooltipCache cache(1, [&](const std::string&, int) {
        // The first scan succeeds and every later one throws; the counter is atomic because scans
        // run off the window thread.
        if (++calls > 1) throw std::runtime_error("No tty class");
        return std::vector<QString>{QStringLiteral("COM1 → /dev/ttyS0")};
    });
    int scanned = 0;
    QObject::connect(&cache, &PortTooltipCache::Scanned, [&] { ++scanned; });
    cache.Rescan();
    ASSERT_TRUE(WaitFor([&] { return scanned == 1; }));
    cache.Rescan();
    EXPECT_TRUE(WaitFor([&] { return !errors.isEmpty(); }));
    // The report ends the exception's text with a period, and the failed scan emits no Scanned.
    EXPECT_EQ(errors, QStringList{QStringLiteral("No tty class.")});
    EXPECT_EQ(scanned, 1);
    EXPECT_EQ(cache.Tips(), std::vector<QString>{QStringLiteral("COM1 → /dev/ttyS0")});
}

}  // namespace
}  // namespace quill::app::testing
