// --reconnect: the same device back after a removal is opened again, with
// the settings and display mode it had; Close COM or a list change that
// fails ends the wait.
#include <QSignalSpy>

#include "tests/app/window/serial_fixture.h"

namespace quill::app::testing {
namespace {

class SerialReconnect : public SerialFixture {
protected:
    void SetUp() override {
        SerialFixture::SetUp();
        if (HasFatalFailure()) return;
        StartOptions options;
        options.reconnect = true;
        form1->Start(options);
    }

    // Open in hex, then pulled out: the window waits.
    void OpenThenUnplug() {
        OpenCom();
        Click(form1->Button6);
        ASSERT_EQ(form1->Button6.text(), QStringLiteral("COM-16"));
        Unplug();
        ASSERT_TRUE(WaitFor([&] { return !form1->Comm1.IsOpen(); }));
        EXPECT_EQ(NoticeText(), QStringLiteral("串口已经断开！"));
        // Open to the user while the device is away.
        EXPECT_FALSE(form1->Button10.isEnabled());
        EXPECT_TRUE(form1->Button11.isEnabled());
        EXPECT_EQ(form1->Button6.text(), QStringLiteral("COM-16"));
    }

    // Plugged back, and the window has looked: the wait looks when the
    // port watch says the device folders changed, before this spy hears it.
    void PlugInAndLetTheWindowLook() {
        auto* watch = form1->findChild<PortWatch*>();
        ASSERT_NE(watch, nullptr);
        QSignalSpy changed(watch, &PortWatch::PortsMayHaveChanged);
        PlugIn();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor([&] { return changed.count() > 0; }));
    }
};

TEST_F(SerialReconnect, TheSameDeviceBackOpensAgainAsItWas) {
    OpenThenUnplug();
    PlugIn();
    ASSERT_TRUE(WaitFor([&] { return form1->Comm1.IsOpen(); }));
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经重新打开！"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("成功！"));
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("COM-16"));
    DeviceSends("hi");
    ASSERT_TRUE(WaitFor([&] { return form1->Edit5.LatestText() == QStringLiteral("6869"); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // Close COM closes it as ever.
    Click(form1->Button11);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功关闭！"));
    EXPECT_TRUE(form1->Button10.isEnabled());
}

TEST_F(SerialReconnect, CloseComEndsTheWait) {
    OpenThenUnplug();
    Click(form1->Button11);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功关闭！"));
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
    PlugInAndLetTheWindowLook();
    EXPECT_FALSE(form1->Comm1.IsOpen());
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功关闭！"));
}

TEST_F(SerialReconnect, AListChangeThatFailsEndsTheWait) {
    OpenThenUnplug();
    form1->ComboBox2.SetItemIndex(form1->ComboBox2.ItemIndex() + 1);
    ASSERT_TRUE(form1->ComboBox2.OnChange);
    form1->ComboBox2.OnChange();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error opening serial port.")});
    PlugInAndLetTheWindowLook();
    EXPECT_FALSE(form1->Comm1.IsOpen());
}

}  // namespace
}  // namespace quill::app::testing
