// What sysfs, /dev/serial/by-id and /proc tell about a device, on trees laid
// out like them; and when ModemManager is named as the reason.
#include "app/port/port_facts.h"

#include <gtest/gtest.h>

#include "tests/app/port/fake_proc.h"
#include "tests/app/port/fake_sys.h"

namespace quill::app::testing {
namespace {

// Each tty is checked against the fake sysfs and by-id trees. ttyUSB9 is absent from the tree and
// tty5 has no device, so every answer for them is empty.
TEST(PortFacts, DriverByIdAndUdevRuleFromSysfs) {
    const FakeSys sys;
    // No /proc root is given, since these lookups only read sysfs and by-id.
    const SystemPaths paths = sys.Paths("");
    struct Case {
        const char* tty;
        const char* driver;
        const char* byId;
        // Null skips the udev rule check. ttyACM1 has no USB ids, so its rule matches on the
        // kernel name instead.
        const char* rule;
    } cases[] = {
        {"ttyUSB0", "ftdi_sio", "",
         R"(ATTRS{idVendor}=="0403", ATTRS{idProduct}=="6001", ENV{ID_MM_DEVICE_IGNORE}="1")"},
        {"ttyACM0", "cdc_acm", "usb-Arduino_Uno_12-if00",
         R"(ATTRS{idVendor}=="2341", ATTRS{idProduct}=="0043", ENV{ID_MM_DEVICE_IGNORE}="1")"},
        {"ttyACM1", "", "", R"(KERNEL=="ttyACM1", ENV{ID_MM_DEVICE_IGNORE}="1")"},
        // Past the serial core's "port" and "ctrl" to the chip's driver.
        {"ttyS0", "serial", "", nullptr},
        {"tty5", "", "", nullptr},
        {"ttyUSB9", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tty);
        EXPECT_EQ(DriverOf(c.tty, paths.sysClassTty), c.driver);
        EXPECT_EQ(ByIdOf(sys.Dev(c.tty), paths.byId), c.byId);
        if (c.rule != nullptr) {
            EXPECT_EQ(ModemManagerRule(c.tty, paths.sysClassTty), c.rule);
        }
    }
    // The by-id link itself leads to its device.
    EXPECT_EQ(
        ByIdOf((sys.Root() / "dev/serial/by-id/usb-Arduino_Uno_12-if00").string(), paths.byId),
        "usb-Arduino_Uno_12-if00");
}

// ModemManager is only named for a ttyACM device while a process of that name runs. It is named as
// the holder when it has the device open. It is named as a possible holder when the open was
// refused and no holder was seen.
TEST(PortFacts, ModemManagerIsNamedForABusyTtyAcmWhileItRuns) {
    constexpr pid_t kModemManager = 812;
    constexpr pid_t kPicocom = 100;
    const std::string keepOff =
        " To keep ModemManager off it, put this line in a file under /etc/udev/rules.d/ (such as "
        "99-quillmont.rules): ATTRS{idVendor}==\"2341\", ATTRS{idProduct}==\"0043\", "
        "ENV{ID_MM_DEVICE_IGNORE}=\"1\" -- then: sudo udevadm control --reload-rules && sudo "
        "udevadm trigger.";
    struct Case {
        const char* label;
        const char* tty;
        bool running;
        pid_t holder;  // 0: nobody seen
        bool refused;
        std::string reason;
    } cases[] = {
        {"HeldByIt", "ttyACM0", true, kModemManager, false,
         "in use by ModemManager (pid 812)." + keepOff},
        {"RefusedAndNobodySeen", "ttyACM0", true, 0, true,
         "busy; ModemManager (pid 812) may hold it." + keepOff},
        {"FreeAsFarAsKnown", "ttyACM0", true, 0, false, ""},
        {"HeldByAnother", "ttyACM0", true, kPicocom, true, "in use by picocom (pid 100)."},
        {"NotATtyAcm", "ttyUSB0", true, 0, true, ""},
        {"NotRunning", "ttyACM0", false, 0, true, ""},
    };
    // One sysfs tree serves every case. Each case gets its own /proc tree under a folder named by
    // its label, so one case's processes never show in another.
    const FakeSys sys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string device = sys.Dev(c.tty);
        FakeProc proc(sys.Root() / c.label);
        // Only the case's holder gets the device among its open files. Every other process lists
        // none.
        const auto files = [&](pid_t pid) {
            return c.holder == pid ? std::vector<std::string>{device} : std::vector<std::string>{};
        };
        if (c.running) proc.Process(kModemManager, "ModemManager", files(kModemManager));
        // picocom is always present, so ModemManager is picked out by name and not by being the
        // only process.
        proc.Process(kPicocom, "picocom", files(kPicocom));
        const SystemPaths paths = sys.Paths(proc.Root().string());
        const PortFacts facts = FactsOf(device, ReadProc(paths.proc, 1), paths, c.refused);
        // A refusal with nobody seen on ttyUSB0, or with ModemManager not running, gives no reason
        // at all.
        EXPECT_EQ(BusyReason(facts), c.reason);
    }
}

}  // namespace
}  // namespace quill::app::testing
