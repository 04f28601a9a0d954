// The port list's tooltips name who holds a port: a real process that locked
// a pty, and ModemManager for a ttyACM whose open was refused.
#include "app/port/port_tooltips.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/port/fake_proc.h"
#include "tests/app/port/fake_sys.h"
#include "tests/app/port/holding_child.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Texts(const std::vector<QString>& tips) {
    std::vector<std::string> texts;
    for (const QString& tip : tips) texts.push_back(tip.toStdString());
    return texts;
}

// A lock names its holder at once. A program that only has the device open
// may not stop an open (the virtual port keeps its pty so): it is named once
// an open failed.
TEST(PortTooltips, AHeldPortNamesItsHolderAndAFreeOneReadsAsBefore) {
    struct Case {
        Guard guard;
        const char* name;
        bool refused;
        bool named;
    } cases[] = {
        {Guard::Flock, "quill-flock", false, true},
        {Guard::Exclusive, "quill-excl", false, false},
        {Guard::Exclusive, "quill-excl", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.refused ? ", refused" : ""));
        comm::testing::PtyLine held;
        comm::testing::PtyLine free;
        const comm::testing::TempDir ports;
        fs::create_symlink(held.SlavePath(), ports.path() / "COM1");
        fs::create_symlink(free.SlavePath(), ports.path() / "COM2");
        const HoldingChild child(held.SlavePath(), c.guard, c.name);
        ASSERT_TRUE(child.Held());
        NoteOpenOutcome(held.SlavePath(), !c.refused);
        QString com1 = QStringLiteral("COM1 → %1").arg(QString::fromStdString(held.SlavePath()));
        if (c.named)
            com1 += QStringLiteral(": in use by %1 (pid %2).").arg(c.name).arg(child.Pid());
        const std::vector<QString> expected = {
            com1, QStringLiteral("COM2 → %1").arg(QString::fromStdString(free.SlavePath()))};
        EXPECT_EQ(Texts(PortTooltips(ports.path().string(), 2)), Texts(expected));
        NoteOpenOutcome(held.SlavePath(), true);
    }
}

TEST(PortTooltips, ARefusedTtyAcmNamesModemManagerUntilItOpens) {
    const FakeSys sys;
    FakeProc proc(sys.Root() / "proc");
    proc.Process(812, "ModemManager", {});
    const fs::path ports = sys.Root() / "ports";
    fs::create_directories(ports);
    const std::string device = sys.Dev("ttyACM0");
    fs::create_symlink(device, ports / "COM1");
    const QString plain = QStringLiteral("COM1 → %1").arg(QString::fromStdString(device));
    const QString refused =
        plain + QStringLiteral(
                    ": busy; ModemManager (pid 812) may hold it. To keep ModemManager "
                    "off it, put this line in a file under /etc/udev/rules.d/");
    struct Step {
        bool opened;
        QString tip;  // its start
    } steps[] = {{false, refused}, {true, plain}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.opened);
        NoteOpenOutcome(device, step.opened);
        const std::vector<QString> tips =
            PortTooltipsFrom(ports.string(), 1, sys.Paths(proc.Root().string()), ::getpid());
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_TRUE(tips[0].startsWith(step.tip)) << tips[0].toStdString();
        EXPECT_EQ(tips[0] == plain, step.opened);
    }
}

}  // namespace
}  // namespace quill::app::testing
