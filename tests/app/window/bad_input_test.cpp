// Hostile input through the real window: huge and malformed data areas, huge
// operands, broken port directory entries and a device that goes away. Each
// gives its own notice or error and nothing else, and the window goes on.
#include <poll.h>

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/text/hex_text.h"
#include "tests/app/window/serial_fixture.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for hostile input: master_ is the device end of the serial port, which the tests read
// and write directly.
class BadInput : public SerialFixture {
protected:
    // Everything the device end gets until `size` bytes have come, pumping the
    // window's events meanwhile so its threads are never held up.
    std::string ReceiveAll(size_t size) {
        std::string got;
        // A shortfall shows in the comparison of what came.
        (void)QTest::qWaitFor(
            [&] {
                // Each call drains whatever is ready, waiting at most 20 ms per poll, and stops as
                // soon as size bytes have come; qWaitFor keeps calling it and processes events
                // between calls.
                pollfd p{master_.get(), POLLIN, 0};
                while (got.size() < size && ::poll(&p, 1, 20) > 0) {
                    char buf[65536];
                    const ssize_t n = ::read(master_.get(), buf, sizeof buf);
                    // End of file or a read error ends this round only; qWaitFor tries again until
                    // its 120-second limit.
                    if (n <= 0) break;
                    got.append(buf, static_cast<size_t>(n));
                }
                return got.size() >= size;
            },
            120000);
        return got;
    }
    // Sends the area in the given mode, then a marker, so that the device end
    // shows exactly what the area sent.
    std::string SendAndCollect(bool hex, const QString& area, size_t expected) {
        // Button6's caption picks the send mode: "COM-16" sends hex pairs and "COM-10" sends
        // characters.
        form1->Button6.setText(hex ? QStringLiteral("COM-16") : QStringLiteral("COM-10"));
        form1->Edit4.setText(area);
        Click(form1->Button12);
        // The marker always goes out in character mode, so the last byte awaited is '#' and
        // expected + 1 bytes are collected; a short or lost area makes the marker arrive early and
        // the comparison fail.
        form1->Button6.setText(QStringLiteral("COM-10"));
        form1->Edit4.setText(QStringLiteral("#"));
        Click(form1->Button12);
        return ReceiveAll(expected + 1);
    }
    // Port numbers count from 1 and combo indices from 0, so COM48 is index 47.
    void SelectPort(int number) { form1->ComboBox1.SetItemIndex(number - 1); }
};

// Bytes (printable ones when asked) in an order that shows any loss, repeat
// or swap.
std::string Scrambled(size_t size, bool printable) {
    std::string bytes(size, '\0');
    // A linear congruential generator with a fixed seed, so every run sends the same bytes; bits
    // 16 to 23 of the state become each byte.
    uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        const auto r = static_cast<uint8_t>(state >> 16);
        // Printable mode maps each byte into 0x21 to 0x7E, the 94 visible ASCII characters, so no
        // space or control reaches the area.
        b = static_cast<char>(printable ? 0x21 + r % 94 : r);
    }
    return bytes;
}

struct LargeArea {
    const char* name;
    bool hex;
};

class LargeSendArea : public BadInput, public ::testing::WithParamInterface<LargeArea> {};

// A megabyte area: 1 MiB of characters, or 1 MiB of hex digits (512 KiB).
TEST_P(LargeSendArea, GoesOutWholeAndInOrder) {
    const bool hex = GetParam().hex;
    // In hex mode 512 KiB of bytes become 1 MiB of hex digits, so both modes give a one-megabyte
    // area.
    const std::string sent = Scrambled(hex ? 1 << 19 : 1 << 20, !hex);
    const QString area =
        hex ? BytesToHex({reinterpret_cast<const uint8_t*>(sent.data()), sent.size()})
            : QString::fromLatin1(sent);
    OpenCom();
    const std::string got = SendAndCollect(hex, area, sent.size());
    // EXPECT_TRUE instead of EXPECT_EQ keeps a megabyte of data out of the failure message, which
    // prints only the sizes.
    EXPECT_TRUE(got == sent + "#") << "got " << got.size() << " of " << sent.size() + 1;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // Once the send is done, every byte of SendBuffer must be zero.
    EXPECT_TRUE(std::all_of(form1->SendBuffer.begin(), form1->SendBuffer.end(),
                            [](uint8_t b) { return b == 0; }));
}

// The name lambda gives each instance its readable suffix, Characters or HexPairs.
INSTANTIATE_TEST_SUITE_P(Modes, LargeSendArea,
                         ::testing::Values(LargeArea{"Characters", false},
                                           LargeArea{"HexPairs", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BadInput, TenThousandDigitOperandsGiveTheirNoticeOrError) {
    const std::string nines(10000, '9');
    // tiny is 1e-9999 (9999 places after the point), which rounds to zero as a double, so dividing
    // by it gives the zero-divisor notice.
    const std::string tiny = "0." + std::string(9998, '0') + "1";
    const std::string ones(10000, '1');
    const std::string padded = std::string(9999, '0') + "1";
    // e299 is 10000 characters long and worth 1e299: 9700 leading zeros, a 1 and 299 zeros. Its
    // square, 1e598, overflows a double.
    const std::string e299 = std::string(9700, '0') + "1" + std::string(299, '0');
    struct Case {
        const char* name;
        QPushButton& button;
        std::string edit1, edit2, edit3;
        const char* caption7;  // Button7's caption before the click, or null
        std::string result;    // Edit3 afterwards
        std::string notice;
        std::string error;
    } cases[] = {
        {"sum overflows", form1->Button1, nines, "1", "keep", nullptr, "keep", "",
         "Floating point overflow."},
        {"product overflows", form1->Button4, e299, e299, "keep", nullptr, "keep", "",
         "Floating point overflow."},
        {"tiny divisor is zero", form1->Button5, "1", tiny, "keep", nullptr, "keep",
         "倒数不能是0吧！", ""},
        {"leading zeros", form1->Button2, padded, "3", "keep", nullptr, "-2", "", ""},
        {"long exponent", form1->Button8, "2", ones, "keep", nullptr, "keep", "",
         "'" + ones + "' is not a valid integer value."},
        {"bad character at the end", form1->Button1, nines + "x", "1", "keep", nullptr, "keep",
         "你输入数据格式不对！", ""},
        {"running total overflows", form1->Button3, nines, "", "keep", nullptr, "keep", "",
         "Floating point overflow."},
        {"hex wraps at 64 bits", form1->Button7, "", "", std::string(10000, 'F'), "16 -->10", "-1",
         "", ""},
        {"decimal too large", form1->Button7, "", "", nines, "10 -->16", "FF",
         "大于2147483647将导致错误的结果！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        form2->Label1.clear();
        // RunningTotal is cleared before each case and checked after it, so a failing operand must
        // not leave a partial total behind.
        form1->RunningTotal = 0;
        form1->Edit1.setText(QString::fromStdString(c.edit1));
        form1->Edit2.setText(QString::fromStdString(c.edit2));
        form1->Edit3.setText(QString::fromStdString(c.edit3));
        // A null caption leaves Button7's caption as it was; the converter cases set it to choose
        // the direction of the conversion.
        if (c.caption7) form1->Button7.setText(QString::fromLatin1(c.caption7));
        Click(c.button);
        EXPECT_EQ(form1->Edit3.text().toStdString(), c.result);
        EXPECT_EQ(NoticeText().toStdString(), c.notice);
        EXPECT_EQ(errors.join(u'|').toStdString(), c.error);
        EXPECT_EQ(form1->RunningTotal, 0.0);
    }
}

// Character mode sends controls and NUL as raw bytes and turns characters with no GBK form into
// "?". Hex mode rejects any non-digit, and an unencodable character is reported as "?", its
// encoded form, not as itself.
TEST_F(BadInput, ControlCharactersAndUnencodableTextInTheSendArea) {
    struct Case {
        const char* name;
        bool hex;
        QString area;
        std::string sent;
        QString error;
    } cases[] = {
        {"controls go out as bytes",
         false,
         QString::fromLatin1("A\tB\x01\x1F\x7F\r\n"),
         "A\tB\x01\x1F\x7F\r\n",
         {}},
        {"a NUL goes out as a byte", false, QString(QChar(0)) + u'A', std::string("\0A", 2), {}},
        {"no GBK form becomes ?", false, QStringLiteral("a😀b"), "a?b", {}},
        {"a control is no hex digit", true,
         QString::fromLatin1("0A\x01"
                             "1"),
         "", QString::fromLatin1("'\x01' is not a valid integer value.")},
        {"a tab is no hex digit", true, QStringLiteral("\t1"), "",
         QStringLiteral("'\t' is not a valid integer value.")},
        {"no GBK form is no hex digit", true, QStringLiteral("0😀"), "",
         QStringLiteral("'?' is not a valid integer value.")},
    };
    // One open port serves every case; each case collects exactly its bytes plus the marker.
    OpenCom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // A hex area that fails sends nothing, so only "#" is expected to arrive.
        EXPECT_EQ(SendAndCollect(c.hex, c.area, c.sent.size()), c.sent + "#");
        EXPECT_EQ(errors.join(u'|'), c.error);
    }
}

// Button13's caption picks the area summed: Send_Sum takes Edit4 and Receive_Sum takes Edit5. A
// lone trailing character is dropped like an odd digit, so "0A" plus a control sums to 10, while
// the same control inside a pair is an error. Bytes received and shown as hex are summed as pairs:
// 0xFF + 0x81 = 255 + 129 = 384. Shown as text, the invalid byte makes the error name '?' rather
// than the raw byte.
TEST_F(BadInput, ControlCharactersAndInvalidGbkInTheSums) {
    struct Case {
        const char* name;
        const char* caption;  // Button13's caption: which area is summed
        QString send;
        std::string received;  // what the device sends, shown in Edit5
        bool receivedAsHex;
        QString dec;  // Edit1 afterwards ("" when the sum fails)
        QString error;
    } cases[] = {
        {"odd control ignored",
         "Send_Sum",
         QString::fromLatin1("0A\x01"),
         "",
         false,
         QStringLiteral("DEC=10"),
         {}},
        {"control in a pair",
         "Send_Sum",
         QString::fromLatin1("\x7F"
                             "0"),
         "",
         false,
         {},
         QString::fromLatin1("'\x7F' is not a valid integer value.")},
        {"invalid GBK shown as hex",
         "Receive_Sum",
         {},
         "\xFF\x81",
         true,
         QStringLiteral("DEC=384"),
         {}},
        {"invalid GBK shown as text",
         "Receive_Sum",
         {},
         "A\xFF"
         "B",
         false,
         {},
         QStringLiteral("'?' is not a valid integer value.")},
        {"control received",
         "Receive_Sum",
         {},
         "0\x01",
         false,
         {},
         QString::fromLatin1("'\x01' is not a valid integer value.")},
    };
    OpenCom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        form1->Edit1.clear();
        form1->Edit4.setText(c.send);
        if (!c.received.empty()) {
            form1->Button6.setText(c.receivedAsHex ? QStringLiteral("COM-16")
                                                   : QStringLiteral("COM-10"));
            // Edit5 first gets a marker text, so the wait below ends only once the device's bytes
            // have replaced it.
            form1->Edit5.setText(QStringLiteral("waiting"));
            DeviceSends(c.received);
            ASSERT_TRUE(
                WaitFor([&] { return form1->Edit5.LatestText() != QLatin1String("waiting"); }));
        }
        form1->Button13.setText(QString::fromLatin1(c.caption));
        Click(form1->Button13);
        EXPECT_EQ(form1->Edit1.text(), c.dec);
        EXPECT_EQ(errors.join(u'|'), c.error);
    }
}

// Each case turns COMn in the port directory into something that is not a working device. Entries
// that cannot be resolved to a device node give the generic open error, and entries that reach a
// regular file give the comm-handle error, trailing space included. Either way exactly one error
// appears, with no notice, the port stays closed and the open button stays enabled.
TEST_F(BadInput, BrokenPortDirectoryEntriesGiveTheOpenError) {
    const fs::path dir = ports_.path();
    const auto at = [&](const char* name) { return dir / name; };
    const fs::path plain = at("plain-file");
    {
        // The QFile closes at the end of its block, so the content is on disk before the cases
        // run.
        QFile file(QString::fromStdString(plain.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // Taken before the cases, so the end can show that opening through the COM4 link never wrote
    // to the file.
    const auto before = fs::last_write_time(plain);
    struct Case {
        const char* name;
        int port;
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"link to itself", 2, [&] { fs::create_symlink("COM2", at("COM2")); },
         "Error opening serial port."},
        {"links in a ring", 3,
         [&] {
             fs::create_symlink("COM3b", at("COM3"));
             fs::create_symlink("COM3", at("COM3b"));
         },
         "Error opening serial port."},
        {"link to a regular file", 4, [&] { fs::create_symlink(plain, at("COM4")); },
         "File handle is not a comm handle "},
        {"regular file", 5, [&] { fs::copy_file(plain, at("COM5")); },
         "File handle is not a comm handle "},
        {"link to a directory", 6, [&] { fs::create_symlink(dir, at("COM6")); },
         "Error opening serial port."},
        {"dangling link", 7, [&] { fs::create_symlink(at("gone"), at("COM7")); },
         "Error opening serial port."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries accumulate: each case adds its own COMn and leaves it there for the rest of the
        // test.
        c.make();
        errors.clear();
        form2->Label1.clear();
        SelectPort(c.port);
        Click(form1->Button10);
        EXPECT_EQ(errors, QStringList{QString::fromLatin1(c.error)});
        EXPECT_TRUE(NoticeText().isEmpty());
        EXPECT_EQ(form1->PortOpen, 0);
        EXPECT_TRUE(form1->Button10.isEnabled());
    }
    // The file was only looked at.
    QFile file(QString::fromStdString(plain.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    EXPECT_EQ(fs::last_write_time(plain), before);
    // The good entry still opens.
    SelectPort(1);
    // COM1 is the fixture's working entry, so the window must still open a port after every failed
    // attempt.
    OpenCom();
}

// QUILLMONT_PORTS is pointed at a self-referencing link and then at a regular file instead of a
// directory. In both, COM48's tooltip says there is no device behind it, and opening it gives the
// generic open error.
TEST_F(BadInput, PortDirectoryThatLoopsOrIsAFileLeavesNoPort) {
    const fs::path base = ports_.path();
    const fs::path loop = base / "loop";
    // The link names its own path, so any lookup through it fails.
    fs::create_symlink(loop, loop);
    const fs::path file = base / "file";
    QFile regular(QString::fromStdString(file.string()));
    // Opening for writing creates the empty regular file used as the second port directory.
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    for (const fs::path& dir : {loop, file}) {
        SCOPED_TRACE(dir.filename().string());
        qputenv("QUILLMONT_PORTS", QByteArray::fromStdString(dir.string()));
        errors.clear();
        form1->ComboBox1.showPopup();
        const QString noDevice = QStringLiteral("COM48: no device behind it");
        // Index 47 is COM48.
        EXPECT_EQ(PortTooltipOnceItIs(47, noDevice), noDevice);
        form1->ComboBox1.hidePopup();
        SelectPort(48);
        Click(form1->Button10);
        EXPECT_EQ(errors, QStringList{QStringLiteral("Error opening serial port.")});
        EXPECT_EQ(form1->PortOpen, 0);
    }
}

// COM2 leads to the pty through a by-id link. Pulling the adapter closes the master and removes
// that link, so the open must fail even if another pty later takes the same node.
TEST_F(BadInput, DeviceGoneBetweenTooltipAndOpen) {
    comm::UniqueFd master;
    std::string name;
    // OpenPtyMaster reports trouble through gtest assertions, so the fatal-failure check follows
    // right after it.
    comm::testing::OpenPtyMaster(master, name);
    ASSERT_FALSE(HasFatalFailure());
    // COM2 leads through a by-id link, which goes with the adapter. The
    // pty's own node is no sign of the device: another test's pty can take
    // its number as soon as it is freed.
    comm::testing::TempDir byId;
    const fs::path adapter = byId.path() / "usb-adapter-if00-port0";
    fs::create_symlink(name, adapter);
    fs::create_symlink(adapter, ports_.path() / "COM2");

    form1->ComboBox1.showPopup();
    // The tooltip shows the first link's target, the by-id path, not the pty node behind it.
    const QString com2 = QStringLiteral("COM2 → %1").arg(QString::fromStdString(adapter.string()));
    EXPECT_EQ(PortTooltipOnceItIs(1, com2), com2);
    form1->ComboBox1.hidePopup();

    // The adapter is pulled: its device and its link go away.
    master.reset();
    fs::remove(adapter);
    SelectPort(2);
    Click(form1->Button10);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error opening serial port.")});
    EXPECT_TRUE(NoticeText().isEmpty());
    EXPECT_EQ(form1->PortOpen, 0);
    // Both the window's PortOpen and the Comm1 object must show the port closed.
    EXPECT_FALSE(form1->Comm1.IsOpen());
}

}  // namespace
}  // namespace quill::app::testing
