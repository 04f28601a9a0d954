// The error box as the program installs it: however often a handler fails
// while a box shows, there is one box on the screen, and the window's event
// loop goes on under it.
#include "app/program/error_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "app/errors/error_report.h"
#include "app/frames/latest_block.h"
#include "app/port/notify_bridge.h"
#include "comm/comm.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::app {
namespace {

std::vector<QMessageBox*> BoxesShowing() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->objectName() == u"ErrorBox") boxes.push_back(box);
    }
    return boxes;
}

void CloseBoxes() {
    for (QMessageBox* box : BoxesShowing()) box->button(QMessageBox::Ok)->click();
}

// What the user sees: the application's name, the critical icon, the text
// and OK alone.
void ExpectLooksAsEver(const QMessageBox& box, const QString& text) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("QUILLMONT"));
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box.buttons().size(), 1);
}

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override { SetErrorReport(ShowErrorBox); }
    void TearDown() override { SetErrorReport(nullptr); }
};

TEST_F(ErrorBox, AHandlerFailingOnEveryBlockKeepsToOneBoxWhileTheWindowGoesOn) {
    comm::testing::PtyLine line;
    size_t sent = 0;
    size_t received = 0;
    int dispatchedUnderBox = 0;
    int drawnUnderBox = 0;
    LatestBlock latest([&](std::span<const uint8_t>) { drawnUnderBox += !BoxesShowing().empty(); });
    comm::TComm comm;
    comm.SetCommName(line.SlavePath());
    // A block ends after 1 ms without a byte, not 100: a block per write.
    comm.SetReadIntervalTimeout(1);
    comm.OnReceiveData = [&](comm::TComm&, const uint8_t* buffer, uint16_t length) {
        received += length;
        dispatchedUnderBox += !BoxesShowing().empty();
        latest.Put({buffer, length});
        throw std::runtime_error("Bad block");
    };
    comm.OpenPort();
    NotifyBridge bridge(comm, nullptr);

    // The device sends a block per tick until enough went through under the
    // box; then every box is closed, however many there are.
    size_t deepest = 0;
    bool feeding = true;
    const QDeadlineTimer deadline(30000);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> boxes = BoxesShowing();
        if (deepest == 0 && !boxes.empty()) ExpectLooksAsEver(*boxes.front(), "Bad block.");
        deepest = std::max(deepest, boxes.size());
        feeding =
            feeding && (dispatchedUnderBox < 20 || drawnUnderBox < 5) && !deadline.hasExpired();
        if (!feeding) return CloseBoxes();
        const std::vector<uint8_t> block = comm::testing::Pattern(16, sent);
        if (line.Send(block)) sent += block.size();
    });
    tick.start(10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !feeding && received == sent && BoxesShowing().empty(); }, 60000));
    EXPECT_EQ(deepest, 1u);
    EXPECT_GE(dispatchedUnderBox, 20);
    EXPECT_GE(drawnUnderBox, 5);
}

// Errors reported while a box shows, each from the event loop; the first box
// says "A.".
TEST_F(ErrorBox, ErrorsWhileABoxShowsWaitTheirTurnOnceEach) {
    struct Case {
        const char* name;
        QStringList reported;
        QStringList shown;
    } cases[] = {
        {"the same again", {"A.", "A."}, {"A."}},
        {"others in order, each once", {"B.", "A.", "B.", "C.", "C."}, {"A.", "B.", "C."}},
        {"a flood of others, a few kept",
         {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10."},
         {"A.", "1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        size_t deepest = 0;
        QTimer tick;
        // A tick reads a box it has not seen and closes one it has: a box
        // opened inside another shows beside it at the next tick.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const std::vector<QMessageBox*> boxes = BoxesShowing();
            deepest = std::max(deepest, boxes.size());
            for (QMessageBox* box : boxes) {
                if (box->property("seen").toBool()) {
                    box->button(QMessageBox::Ok)->click();
                    continue;
                }
                box->setProperty("seen", true);
                shown << box->text();
                ExpectLooksAsEver(*box, shown.back());
                if (shown.size() > 1) continue;
                for (const QString& text : c.reported)
                    QTimer::singleShot(0, [text] { ReportError(text); });
            }
        });
        tick.start(10);
        ReportError(QStringLiteral("A."));
        EXPECT_TRUE(BoxesShowing().empty());
        EXPECT_EQ(deepest, 1u);
        EXPECT_EQ(shown, c.shown) << shown.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace quill::app
