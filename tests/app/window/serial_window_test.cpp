// The serial side of the window through the real component on a pty.
#include <functional>
#include <tuple>

#include "comm/termios2_linux.h"
#include "tests/app/window/serial_fixture.h"

namespace quill::app::testing {
namespace {

using SerialWindow = SerialFixture;

// A successful Open COM leaves the display mode at characters, shown as "COM-10" on Button6, and
// Close COM puts back "About". Button6's caption therefore tells whether a port is open and in
// which mode.
TEST_F(SerialWindow, OpenAndCloseSetNoticesButtonsAndDisplayMode) {
    OpenCom();
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功打开！"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("成功！"));
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("COM-10"));
    EXPECT_FALSE(form1->Button10.isEnabled());
    EXPECT_TRUE(form1->Button11.isEnabled());
    EXPECT_TRUE(form1->Comm1.IsOpen());

    Click(form1->Button11);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功关闭！"));
    EXPECT_EQ(form1->PortOpen, 0);
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
    EXPECT_FALSE(form1->Comm1.IsOpen());
}

// The "COM-16" caption stands in for a mode left over without any port open. Close COM finds
// nothing open, refuses, disables itself and resets the caption.
TEST_F(SerialWindow, CloseRightAfterStartIsRefusedAndDisablesItself) {
    form1->Button6.setText(QStringLiteral("COM-16"));
    Click(form1->Button11);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口还没打开，无法关闭！"));
    EXPECT_EQ(NoticeTitle(), QStringLiteral("错误！"));
    EXPECT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));
}

// An index of -1 clears a list. Indexes 0 and 5 of the data-bit list are the 4- and 9-bit items,
// which the notices name.
TEST_F(SerialWindow, OpenRefusesMissingChoicesAndUnsupportedDataBits) {
    struct Case {
        TComboBox& list;
        int index;
        const char* notice;
        const char* title;
    } cases[] = {
        {form1->ComboBox1, -1, "你还没选择串口！", "错误！"},
        {form1->ComboBox2, -1, "你还没选择波特率！", "错误！"},
        {form1->ComboBox3, -1, "你还没选择数据位！", "错误！"},
        {form1->ComboBox4, -1, "你还没选择校验方式！", "错误！"},
        {form1->ComboBox3, 0, "该串口不支持4位数据！", "注意！"},
        {form1->ComboBox3, 5, "该串口不支持9位数据！", "注意！"},
    };
    for (const Case& c : cases) {
        const int before = c.list.ItemIndex();
        c.list.SetItemIndex(c.index);
        // 1200 is a marker. If Open COM had written any setting before refusing, the baud rate
        // would no longer read 1200.
        form1->Comm1.SetBaudRate(1200);
        Click(form1->Button10);
        EXPECT_EQ(NoticeText(), QString::fromUtf8(c.notice));
        EXPECT_EQ(NoticeTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(form1->Comm1.BaudRate(), 1200u);  // nothing was set
        EXPECT_EQ(form1->PortOpen, 0);
        // A refused open leaves Close COM enabled, as it was before the click.
        EXPECT_TRUE(form1->Button11.isEnabled());
        // Restoring the list means the next case differs from a full set of choices in its own
        // list only.
        c.list.SetItemIndex(before);
    }
}

// Index 27 of the baud list is 115200. Emitting activated mimics the user, because Qt raises that
// signal only on user interaction, not on setCurrentIndex.
TEST_F(SerialWindow, ListChangeWhileOpenReopensWithTheNewSetting) {
    OpenCom();
    beeps = 0;
    form1->ComboBox2.setCurrentIndex(27);
    emit form1->ComboBox2.activated(27);  // the user picks 115200
    comm::TermiosBits bits{};
    // The termios are read on the held device end, so this checks the speed the driver was given,
    // not only what the component holds.
    ASSERT_EQ(comm::ReadTermios(slave_.get(), bits), comm::IoStatus::Ok);
    EXPECT_EQ(bits.ospeed, 115200u);
    EXPECT_TRUE(form1->Comm1.IsOpen());
    // A reopen caused by a list change does not beep.
    EXPECT_EQ(beeps, 0);

    // 9 data bits: the notice, and the port is reopened with what it had.
    form1->ComboBox3.setCurrentIndex(5);
    emit form1->ComboBox3.activated(5);
    EXPECT_EQ(NoticeText(), QStringLiteral("该串口不支持9位数据！"));
    // The refused 9 bits leave the 8 data bits the port already had.
    EXPECT_EQ(form1->Comm1.ByteSize(), comm::TByteSize::_8);
    EXPECT_TRUE(form1->Comm1.IsOpen());
}

// While the port is closed a change of a list opens nothing, sets nothing
// and shows nothing; the next Open COM reads the new choice.
TEST_F(SerialWindow, ListChangeWhileClosedWaitsForOpenCom) {
    // The settings are bundled into one tuple so each case can compare all of them before and
    // after a list change.
    const comm::TComm& comm = form1->Comm1;
    const auto settings = [&] {
        return std::make_tuple(comm.CommName(), comm.BaudRate(), comm.ByteSize(),
                               comm.ParityCheck(), comm.Parity(), comm.StopBits());
    };
    const auto ospeed = [&] {
        comm::TermiosBits bits{};
        // A failed read inside the lambda is recorded as a test failure; the lambda still returns
        // whatever ospeed holds.
        EXPECT_EQ(comm::ReadTermios(slave_.get(), bits), comm::IoStatus::Ok);
        return bits.ospeed;
    };
    struct Case {
        TComboBox& list;
        const char* item;               // the item picked; nullptr: the user types instead
        std::function<bool()> applied;  // what Open COM then sets; empty: nothing
        bool opens;
        const char* notice;
        const char* error;
    } cases[] = {
        {form1->ComboBox2, "115200",
         [&] { return comm.BaudRate() == 115200 && ospeed() == 115200; }, true,
         "串口已经成功打开！", ""},
        {form1->ComboBox3, "数据位7位", [&] { return comm.ByteSize() == comm::TByteSize::_7; },
         true, "串口已经成功打开！", ""},
        {form1->ComboBox3, "数据位9位", {}, false, "该串口不支持9位数据！", ""},
        {form1->ComboBox4, "奇校验Odd",
         [&] { return comm.ParityCheck() && comm.Parity() == comm::TParity::Odd; }, true,
         "串口已经成功打开！", ""},
        {form1->ComboBox4, "偶校验Even",
         [&] { return comm.ParityCheck() && comm.Parity() == comm::TParity::Even; }, true,
         "串口已经成功打开！", ""},
        {form1->ComboBox5, "停止位2", [&] { return comm.StopBits() == comm::TStopBits::_2; }, true,
         "串口已经成功打开！", ""},
        {form1->ComboBox2, nullptr, {}, false, "你还没选择波特率！", ""},
        {form1->ComboBox1, "COM48", [&] { return comm.CommName() == "COM48"; }, false, "",
         "Error opening serial port."},
    };
    // Each case picks an item while the port is closed and checks that nothing happens. Open COM
    // then applies the pick, and the case closes and restores the list.
    for (const Case& c : cases) {
        // Typed cases have no item to name, so "typed" labels their failures.
        SCOPED_TRACE(c.item ? c.item : "typed");
        const int before = c.list.ItemIndex();
        const auto settingsBefore = settings();
        // The notice, errors and beep count are cleared so the checks below see only what this
        // case caused.
        form2->Label1.clear();
        errors.clear();
        beeps = 0;
        if (c.item) {
            const int index = c.list.findText(QString::fromUtf8(c.item));
            ASSERT_GE(index, 0);
            c.list.setCurrentIndex(index);
            emit c.list.activated(index);
        } else {
            // The typed "x" matches no listed rate, so Open COM finds no baud rate chosen.
            QTest::keyClicks(c.list.lineEdit(), QStringLiteral("x"));
        }
        EXPECT_FALSE(form1->Comm1.IsOpen());
        EXPECT_EQ(settings(), settingsBefore);
        EXPECT_TRUE(NoticeText().isEmpty());
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(beeps, 0);
        EXPECT_EQ(form1->PortOpen, 0);

        // Only here does the new choice take effect: the port opens, or the click gives the case's
        // notice or error.
        Click(form1->Button10);
        EXPECT_EQ(form1->Comm1.IsOpen(), c.opens);
        EXPECT_EQ(NoticeText(), QString::fromUtf8(c.notice));
        EXPECT_EQ(errors.join(u'|'), QString::fromUtf8(c.error));
        if (c.applied) {
            EXPECT_TRUE(c.applied());
        }
        // The close runs only if the window thinks a port is open. After the COM48 failure
        // PortOpen stays 0, and a click would give a refusal notice instead.
        if (form1->PortOpen != 0) Click(form1->Button11);
        c.list.SetItemIndex(before);
    }
}

TEST_F(SerialWindow, MissingPortGivesTheErrorBoxAndAFailedReopenCanBeClosed) {
    // Index 47 is COM48, which has no link in the private ports directory, so the open fails in
    // the component and the error box shows.
    form1->ComboBox1.SetItemIndex(47);  // COM48: nothing behind it
    Click(form1->Button10);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error opening serial port.")});
    EXPECT_EQ(form1->PortOpen, 0);
    EXPECT_TRUE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Button11.isEnabled());
    EXPECT_EQ(form1->Button6.text(), QStringLiteral("About"));

    form1->ComboBox1.SetItemIndex(0);
    // From here the port is open on COM1, and the list change then tries to reopen it on COM48.
    OpenCom();
    errors.clear();
    form1->ComboBox1.setCurrentIndex(47);
    emit form1->ComboBox1.activated(47);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error opening serial port.")});
    // After the failed reopen, PortOpen still says open while Comm1 is closed. Open COM stays
    // disabled, so Close COM is the way out.
    EXPECT_EQ(form1->PortOpen, 1);  // reopen failed
    EXPECT_FALSE(form1->Button10.isEnabled());
    EXPECT_FALSE(form1->Comm1.IsOpen());

    form1->Edit4.setText(QStringLiteral("AB"));
    Click(form1->Button12);  // nothing to send through: no error, no notice change
    // The count stays at the one error from the reopen: sending through a closed component adds
    // none.
    EXPECT_EQ(errors.size(), 1);

    Click(form1->Button11);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口已经成功关闭！"));
    EXPECT_EQ(form1->PortOpen, 0);
}

// In text mode the characters go out as bytes. In hex mode each pair of hex digits becomes one
// byte, in either case: "0A1b" sends 0A 1B. An odd last digit is dropped: "ABC" sends AB, and "A"
// sends nothing. A space or a non-hex digit gives the error box and sends nothing.
TEST_F(SerialWindow, SendsCharactersOrHexPairs) {
    struct Case {
        bool hex;
        const char* text;
        std::string sent;
        const char* error;
    } cases[] = {
        {false, "AB", "AB", ""},
        {false, "0A", "0A", ""},
        {false, "中", "\xD6\xD0", ""},
        {true, "0A1b", "\x0A\x1B", ""},
        {true, "ABC", "\xAB", ""},
        {true, "A", "", ""},
        {true, "", "", ""},
        {true, "0A 1B", "", "' ' is not a valid integer value."},
        {true, "1G", "", "'G' is not a valid integer value."},
    };
    OpenCom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errors.clear();
        // The display mode is read only from Button6's caption, so setting the caption selects the
        // mode without opening anything again.
        form1->Button6.setText(c.hex ? QStringLiteral("COM-16") : QStringLiteral("COM-10"));
        form1->Edit4.setText(QString::fromUtf8(c.text));
        Click(form1->Button12);
        EXPECT_EQ(form1->Edit3.text(), c.hex ? QStringLiteral("Send Data By COM-16")
                                             : QStringLiteral("Send Data By COM-10"));
        EXPECT_EQ(errors.join(u'|'), QString::fromUtf8(c.error));
        // A marker sent after the case shows exactly what the case sent.
        form1->Button6.setText(QStringLiteral("COM-10"));
        form1->Edit4.setText(QStringLiteral("#"));
        Click(form1->Button12);
        EXPECT_EQ(Received(c.sent.size() + 1), c.sent + "#");
        // The send buffer must be all zeros after each send.
        EXPECT_TRUE(std::all_of(form1->SendBuffer.begin(), form1->SendBuffer.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(SerialWindow, LongTextIsSentCompletelyInOrder) {
    OpenCom();
    std::string text;
    // The 5000 bytes cycle through 'a' to 'z', so a lost, doubled or reordered stretch changes the
    // received text.
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    form1->Edit4.setText(QString::fromStdString(text));
    Click(form1->Button12);
    EXPECT_EQ(Received(text.size()), text);
}

// A send with the port closed gives only the notice; the area label in Edit3 keeps its text.
TEST_F(SerialWindow, SendWithThePortClosedOnlyShowsTheNotice) {
    form1->Edit3.setText(QStringLiteral("keep"));
    Click(form1->Button12);
    EXPECT_EQ(NoticeText(), QStringLiteral("串口还没打开！"));
    EXPECT_EQ(form1->Edit3.text(), QStringLiteral("keep"));
}

// The chart point is the block's first two bytes read high byte first. "AB" gives 0x41·256+0x42 =
// 0x4142. A single byte 0x12 gives 0x1200 = 4608. 01 02 03 gives 0x0102 = 258, and the third byte
// is ignored. In text mode "A\0B" shows only "A", yet its point 0x4100 still takes the zero byte.
TEST_F(SerialWindow, ReceivedBlocksShowAsTextOrHexAndOnTheChart) {
    auto* chart = static_cast<ChartWaveform*>(form1->Chart1.get());
    OpenCom();
    struct Case {
        bool hex;
        std::string block;
        const char* edit5;
        QList<QPointF> points;
    } cases[] = {
        {false, "AB", "AB", {{0, 0x4142}}},
        {false, std::string("A\0B", 3), "A", {{0, 0x4100}}},
        {false, "\xD6\xD0", "中", {{0, 0xD6D0}}},
        {true, "\x12\x34", "1234", {{0, 4660}}},
        {true, "\x12", "12", {{0, 4608}}},
        {true, "\x01\x02\x03", "010203", {{0, 258}}},
        {true, std::string("\x00", 1), "00", {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit5);
        form1->Button6.setText(c.hex ? QStringLiteral("COM-16") : QStringLiteral("COM-10"));
        form1->Edit5.setText(QStringLiteral("waiting"));
        form1->Edit3.clear();
        DeviceSends(c.block);
        // Data from the device arrives through the event loop. The loop runs until the receive
        // area no longer shows the marker text set above.
        ASSERT_TRUE(WaitFor([&] { return form1->Edit5.LatestText() != QLatin1String("waiting"); }));
        EXPECT_EQ(form1->Edit5.LatestText(), QString::fromUtf8(c.edit5));
        EXPECT_EQ(form1->Edit3.text(), c.hex ? QStringLiteral("Receive Data By COM-16")
                                             : QStringLiteral("Receive Data By COM-10"));
        EXPECT_EQ(chart->SeriesPoints(), c.points);
        // The receive buffer must be zeroed after each block is handled.
        EXPECT_TRUE(std::all_of(form1->ReceiveBuffer.begin(), form1->ReceiveBuffer.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

// Each Sum click sums the area it is set for, names it in Edit3, and switches the caption to the
// other area. The sum counts one byte for each pair of hex digits: "0102FF" gives 1+2+255 = 258 =
// 0x102. An odd last digit is dropped, so "ABC" gives AB = 171, and an empty area gives 0.
TEST_F(SerialWindow, SumsAlternateBetweenTheAreas) {
    struct Case {
        const char* send;
        const char* receive;
        const char* dec;
        const char* hex;
        const char* label;
        const char* captionAfter;
    } cases[] = {
        {"0102FF", "", "DEC=258", "HEX=102", "Send Data Area Sum", "Receive_Sum"},
        {"", "0AFF", "DEC=265", "HEX=109", "Receive Data Area Sum", "Send_Sum"},
        {"", "", "DEC=0", "HEX=0", "Send Data Area Sum", "Receive_Sum"},
        {"", "ABC", "DEC=171", "HEX=AB", "Receive Data Area Sum", "Send_Sum"},
        {"ff", "", "DEC=255", "HEX=FF", "Send Data Area Sum", "Receive_Sum"},
    };
    for (const Case& c : cases) {
        form1->Edit4.setText(QString::fromUtf8(c.send));
        form1->Edit5.setText(QString::fromUtf8(c.receive));
        Click(form1->Button13);
        EXPECT_EQ(form1->Edit1.text(), QString::fromUtf8(c.dec));
        EXPECT_EQ(form1->Edit2.text(), QString::fromUtf8(c.hex));
        EXPECT_EQ(form1->Edit3.text(), QString::fromUtf8(c.label));
        EXPECT_EQ(form1->Button13.text(), QString::fromUtf8(c.captionAfter));
    }
}

// Blocks faster than the display frame: the receive area draws only the
// latest, and a Sum of the area must count that one, not an older block.
TEST_F(SerialWindow, ReceiveSumCountsTheLatestOfBlocksWithinOneFrame) {
    struct Case {
        bool hex;
        std::vector<std::string> blocks;  // handed over back to back
        const char* edit5;
        const char* dec;
        const char* error;
    } cases[] = {
        {true, {"\x0A\xFF", "\x01\x02"}, "0102", "DEC=3", ""},
        {true, {"\xFF", "\xFF\xFF", std::string("\x00\x10", 2)}, "0010", "DEC=16", ""},
        {false, {"FF", "0AFF"}, "0AFF", "DEC=265", ""},
        {false, {"0AFF", "Hi"}, "Hi", "", "'H' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit5);
        form1->Button6.setText(c.hex ? QStringLiteral("COM-16") : QStringLiteral("COM-10"));
        // The caption makes the next Sum count the receive area.
        form1->Button13.setText(QStringLiteral("Receive_Sum"));
        form1->Edit1.clear();
        errors.clear();
        // The handler is called directly, with no event loop in between, so all blocks arrive
        // before the receive area is drawn.
        for (const std::string& block : c.blocks)
            form1->Comm1ReceiveData(form1->Comm1, reinterpret_cast<const uint8_t*>(block.data()),
                                    static_cast<uint16_t>(block.size()));
        Click(form1->Button13);
        // In the first case only the latest block 01 02 is counted: 1+2 = 3, not 0x0A+0xFF. A
        // text-mode block is summed as hex digits, so "0AFF" gives 10+255 = 265, and "Hi" fails on
        // 'H', leaving the cleared Edit1 empty.
        EXPECT_EQ(form1->Edit1.text(), QString::fromUtf8(c.dec));
        EXPECT_EQ(errors.join(u'|'), QString::fromUtf8(c.error));
        EXPECT_EQ(form1->Edit5.LatestText(), QString::fromUtf8(c.edit5));
    }
}

TEST_F(SerialWindow, FailedSumChangesNothingButStartsTheTimer) {
    form1->Button13.setText(QStringLiteral("Receive_Sum"));
    form1->Edit5.setText(QStringLiteral("Hi"));
    form1->Edit1.setText(QStringLiteral("keep"));
    Click(form1->Button13);
    EXPECT_EQ(errors, QStringList{QStringLiteral("'H' is not a valid integer value.")});
    EXPECT_EQ(form1->Edit1.text(), QStringLiteral("keep"));
    EXPECT_EQ(form1->Button13.text(), QStringLiteral("Receive_Sum"));
    // Even a failed sum starts Timer1 with a 3000 ms interval.
    EXPECT_TRUE(form1->Timer1.Enabled());
    EXPECT_EQ(form1->Timer1.Interval(), 3000);
}

TEST_F(SerialWindow, SecondSumClickDoesNotRestartTheCountdown) {
    Click(form1->Button13);
    const int first = form1->Timer1.RemainingTime();
    EXPECT_GT(first, 1000);
    // The countdown has to visibly drop below its first reading, so a restart by the second click
    // would show as a larger remaining time.
    ASSERT_TRUE(WaitFor([&] { return form1->Timer1.RemainingTime() < first; }));
    Click(form1->Button13);
    EXPECT_LT(form1->Timer1.RemainingTime(), first);
}

TEST_F(SerialWindow, PortTooltipsNameTheDeviceBehindEachName) {
    // Dropping the list down starts the tooltip scan. Item 0 is COM1 and item 47 is COM48.
    form1->ComboBox1.showPopup();
    const QString com1 = QStringLiteral("COM1 → %1").arg(QString::fromStdString(device_));
    EXPECT_EQ(PortTooltipOnceItIs(0, com1), com1);
    const QString com48 = QStringLiteral("COM48: no device behind it");
    EXPECT_EQ(PortTooltipOnceItIs(47, com48), com48);
    form1->ComboBox1.hidePopup();
}

// A link made in the ports directory while the window is up shows in the
// list's tooltips without the list dropping down again.
TEST_F(SerialWindow, APortLinkedLaterGetsItsTooltipWithoutADropDown) {
    const QString before = QStringLiteral("COM5: no device behind it");
    ASSERT_EQ(PortTooltipOnceItIs(4, before), before);
    // The new link points at the same pty as COM1 and is made in the fixture's private ports
    // directory, which the window watches. Item 4 is COM5.
    std::filesystem::create_symlink(device_, ports_.path() / "COM5");
    const QString after = QStringLiteral("COM5 → %1").arg(QString::fromStdString(device_));
    EXPECT_EQ(PortTooltipOnceItIs(4, after), after);
}

}  // namespace
}  // namespace quill::app::testing

namespace quill::app::testing {
namespace {

// While a port is open, About switches between hex and characters, starting from characters after
// Open COM. Each click resets RunningTotal to 0 and shows no notice.
TEST_F(SerialWindow, AboutWhileOpenTogglesTheDisplayModeAndResetsTheTotal) {
    OpenCom();
    form2->Label1.clear();
    const char* captions[] = {"COM-16", "COM-10", "COM-16"};
    for (const char* caption : captions) {
        // The total is set to 5 before each click, so the reset can be seen every time.
        form1->RunningTotal = 5;
        Click(form1->Button6);
        EXPECT_EQ(form1->Button6.text(), QString::fromLatin1(caption));
        EXPECT_EQ(form1->RunningTotal, 0.0);
    }
    EXPECT_TRUE(NoticeText().isEmpty());
}

}  // namespace
}  // namespace quill::app::testing
