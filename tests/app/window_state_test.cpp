// The main window is fixed: a title bar's minimise or maximise (or a window
// manager's full screen) leaves it shown at its size.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "tests/app/form_fixture.h"

namespace quill::app::testing {
namespace {

class WindowState : public FormFixture, public ::testing::WithParamInterface<Qt::WindowState> {};

TEST_P(WindowState, IsUndoneAndTheWindowStaysShownAtItsSize) {
    const QSize size = form1->size();
    // As Qt's own title bar under Wayland asks for it: on the QWindow.
    form1->windowHandle()->setWindowState(GetParam());
    const auto normal = [&] {
        return !(form1->windowState() & ~Qt::WindowActive) &&
               form1->windowHandle()->windowState() == Qt::WindowNoState &&
               form1->isVisible() && form1->size() == size;
    };
    EXPECT_TRUE(QTest::qWaitFor(normal, 5000))
        << "state " << form1->windowState().toInt() << ", visible " << form1->isVisible()
        << ", " << form1->width() << "x" << form1->height();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
}

INSTANTIATE_TEST_SUITE_P(TitleBarBoxes, WindowState,
                         ::testing::Values(Qt::WindowMinimized, Qt::WindowMaximized,
                                           Qt::WindowFullScreen),
                         [](const auto& row) {
                             switch (row.param) {
                                 case Qt::WindowMinimized: return "Minimised";
                                 case Qt::WindowMaximized: return "Maximised";
                                 default: return "FullScreen";
                             }
                         });

}  // namespace
}  // namespace quill::app::testing
