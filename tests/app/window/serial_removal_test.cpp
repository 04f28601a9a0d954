// A device that goes away under the open port: the window closes the port
// and says so, instead of going on as if it were open.
#include <chrono>
#include <thread>

#include "tests/app/window/serial_fixture.h"

namespace quill::app::testing {
namespace {

using SerialRemoval = SerialFixture;

TEST_F(SerialRemoval, ClosesThePortWithANoticeAndOpensAgainOnceBack) {
    OpenCom();
    beeps = 0;
    Unplug();
    ASSERT_TRUE(WaitFor([&] { return form1->PortOpen == 0; }));
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经断开！"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("错误！"));
    EXPECT_FALSE(form1->Comm1.IsOpen());
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
    EXPECT_EQ(beeps, 0);  // no click, no beep
    EXPECT_TRUE(errors.isEmpty());

    // Both threads asked for the hang-up; the second finds the port closed
    // and shows nothing more.
    form2->Label1.clear();
    ASSERT_TRUE(WaitFor([&] { return form1->Comm1.DispatchPending(0) == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(NoticeText(), QString());

    // Sending now says the port is not open rather than sending nothing.
    form1->Edit4.setText(QStringLiteral("AB"));
    Click(form1->Button12);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口还没打开！"));

    PlugIn();
    OpenCom();
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功打开！"));
    DeviceSends("hi");
    ASSERT_TRUE(WaitFor([&] { return form1->Edit5.LatestText() == QStringLiteral("hi"); }));
    Click(form1->Button12);
    EXPECT_EQ(Received(2), "AB");
}

}  // namespace
}  // namespace quill::app::testing

namespace quill::app::testing {
namespace {

// Waits without running the event loop, so that nothing queued is raised.
template <typename Pred>
bool HoldsWithoutEvents(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The old threads' hang-up request is still queued when a list change
// reopens the port on a new device: it belongs to the opening that is gone
// and must leave the new one open.
TEST_F(SerialRemoval, StaleHangupLeavesTheReopenedPortOpen) {
    OpenCom();
    // Raised already: the start's send-empty; the hang-ups are all that
    // the old threads post after the unplug.
    ASSERT_TRUE(WaitFor([&] { return form1->Comm1.DispatchPending(0) == 0; }));
    Unplug();
    ASSERT_TRUE(HoldsWithoutEvents([&] { return form1->Comm1.DispatchPending(0) > 0; }));
    PlugIn();
    form1->ComboBox2.setCurrentIndex(27);
    emit form1->ComboBox2.activated(27);  // closes and reopens at once
    ASSERT_TRUE(form1->Comm1.IsOpen()) << errors.join(u'|').toStdString();
    form2->Label1.clear();

    ASSERT_TRUE(WaitFor([&] { return form1->Comm1.DispatchPending(0) == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form1->PortOpen, 1);
    EXPECT_TRUE(form1->Comm1.IsOpen());
    EXPECT_TRUE(form1->Button11.isEnabled());
    EXPECT_EQ(NoticeText(), QString());
    DeviceSends("ok");
    ASSERT_TRUE(WaitFor([&] { return form1->Edit5.LatestText() == QStringLiteral("ok"); }));
}

}  // namespace
}  // namespace quill::app::testing
