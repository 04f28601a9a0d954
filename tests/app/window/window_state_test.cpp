// A fixed window stays as it is: a title bar's minimise or maximise (or a
// window manager's full screen) asked of it is undone, and it stays shown at
// its size.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "app/window/look.h"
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

// The first placement: centred where the window fits, at the top left of
// the available area where it does not, so that its title bar stays on the
// screen (a 1366 x 768 screen at 1.75 times is 780 x 439 of Qt's pixels).
TEST(Placement, CentredWhereItFitsElseAtTheTopLeft) {
    struct Case {
        const char* name;
        QRect frame, available;
        QPoint expected;
    };
    const std::vector<Case> cases = {
        {"fits", {0, 0, 464, 492}, {0, 0, 1024, 768}, {280, 138}},
        {"fits below a top panel", {0, 0, 464, 492}, {0, 32, 1024, 736}, {280, 154}},
        {"taller than the area", {0, 0, 464, 492}, {0, 27, 780, 412}, {0, 27}},
        {"wider than the area", {50, 50, 800, 300}, {100, 0, 700, 600}, {100, 0}},
        {"exactly the area", {0, 0, 780, 439}, {0, 0, 780, 439}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreen(c.frame, c.available), c.expected) << c.name;
}

}  // namespace
}  // namespace quill::app::testing
