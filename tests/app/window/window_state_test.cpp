// A fixed window stays as it is: a title bar's minimise or maximise (or a
// window manager's full screen) asked of it is undone, and it stays shown at
// its size.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "app/window/normal_state.h"
#include "tests/app/window/form_fixture.h"

namespace quill::app::testing {
namespace {

// Asks for a state as Qt's own title bar under Wayland does (on the QWindow)
// and waits for the window to be back to normal.
bool BackToNormal(QWidget& window, Qt::WindowState state) {
    const QSize size = window.size();
    window.windowHandle()->setWindowState(state);
    const auto normal = [&] {
        return !(window.windowState() & ~Qt::WindowActive) &&
               window.windowHandle()->windowState() == Qt::WindowNoState && window.isVisible() &&
               window.size() == size;
    };
    const bool back = QTest::qWaitFor(normal, 5000);
    EXPECT_TRUE(back) << "state " << window.windowState().toInt() << ", visible "
                      << window.isVisible() << ", " << window.width() << "x" << window.height();
    return back && QTest::qWaitForWindowExposed(&window);
}

class WindowState : public ::testing::TestWithParam<Qt::WindowState> {};

TEST_P(WindowState, IsUndoneAndTheWindowStaysShownAtItsSize) {
    QWidget window;
    window.setFixedSize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    KeepNormalState(window, GetParam());
    EXPECT_TRUE(BackToNormal(window, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(TitleBarBoxes, WindowState,
                         ::testing::Values(Qt::WindowMinimized, Qt::WindowMaximized,
                                           Qt::WindowFullScreen),
                         [](const auto& row) {
                             switch (row.param) {
                                 case Qt::WindowMinimized:
                                     return "Minimised";
                                 case Qt::WindowMaximized:
                                     return "Maximised";
                                 default:
                                     return "FullScreen";
                             }
                         });

class MainWindowState : public FormFixture {};

// Off Wayland the window manager honours the window's flags; what it is
// still asked for that the fixed window cannot be is undone.
TEST_F(MainWindowState, NeverMaximisedNorFullScreen) {
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen})
        EXPECT_TRUE(BackToNormal(*form1, state)) << state;
}

}  // namespace
}  // namespace quill::app::testing
