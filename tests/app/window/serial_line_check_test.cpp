// A line the driver can't make is reported through the error box, and the
// port stays closed.
#include "tests/app/window/serial_fixture.h"

namespace quill::app::testing {
namespace {

using SerialLineCheck = SerialFixture;

// Linux sends 2 stop bits for 1.5 with more than 5 data bits: the user
// learns through the error box that the line can't be had, as for any
// port that can't be set up.
TEST_F(SerialLineCheck, StopBitsTheLineCannotMakeGiveTheErrorBox) {
    form1->ComboBox5.SetItemIndex(1);  // 1.5 stop bits, with 8 data bits
    Click(form1->Button10);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot setup comm buffer.")});
    EXPECT_NE(NoticeText(), QStringLiteral("串口已经成功打开！"));
    EXPECT_EQ(form1->PortOpen, 0);
    EXPECT_FALSE(form1->Comm1.IsOpen());
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Button11.isEnabled());

    form1->ComboBox3.SetItemIndex(1);  // with 5 data bits it is made
    OpenCom();
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功打开！"));

    // Picked while open: the reopen fails and says so.
    errors.clear();
    form1->ComboBox3.setCurrentIndex(4);
    emit form1->ComboBox3.activated(4);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot setup comm buffer.")});
    EXPECT_FALSE(form1->Comm1.IsOpen());
    EXPECT_EQ(form1->PortOpen, 1);  // reopen failed
}

}  // namespace
}  // namespace quill::app::testing
