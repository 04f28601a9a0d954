// The same device found again, over fixture trees of sysfs, /dev and the
// ports directory: an identity taken with one set of adapters plugged in,
// looked for after they were all pulled out and another set plugged in.
#include "app/reconnect/device_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/comm/testing_temp_dir.h"

namespace quill::reconnect {
namespace {

namespace fs = std::filesystem;
using Kind = DeviceIdentity::Kind;

// One tty of a USB adapter; serial "" is a device without one, port
// nullptr a cdc_acm interface (no usb-serial port below it).
struct Adapter {
    const char* tty;
    const char* serial;
    const char* port = "0";
};

struct Plugged {
    std::vector<Adapter> adapters;
    const char* entry = nullptr;  // ports/COM3 -> dev/<entry>
};

struct Case {
    const char* what;
    Plugged before;
    const char* name;  // "/x" stands for the fixture's dev/x
    Kind kind;
    Plugged after;
    const char* found;  // the fixture's dev/<found>; "" for nothing
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << '\n';
}

class Machine {
    comm::testing::TempDir dir_;  // before the roots that lie in it

public:
    Roots roots{(dir_.path() / "ports").string(), (dir_.path() / "sys").string(),
                (dir_.path() / "dev").string()};

    // Takes everything out, then plugs in `plugged`, as sysfs lays it out.
    void Set(const Plugged& plugged) {
        for (const std::string& root : {roots.ports, roots.sys, roots.dev}) {
            fs::remove_all(root);
            fs::create_directories(root);
        }
        int bus = 0;
        for (const Adapter& a : plugged.adapters) {
            const fs::path usb =
                fs::path(roots.sys) / "devices/usb1" / ("1-" + std::to_string(++bus));
            WriteFile(usb / "idVendor", "1a86");
            WriteFile(usb / "idProduct", "7523");
            if (*a.serial != '\0') WriteFile(usb / "serial", a.serial);
            fs::path device = usb / (usb.filename().string() + ":1.0");
            WriteFile(device / "bInterfaceNumber", "00");
            if (a.port != nullptr) {
                device /= a.tty;
                WriteFile(device / "port_number", a.port);
            }
            const fs::path tty = fs::path(roots.sys) / "class/tty" / a.tty;
            fs::create_directories(tty);
            fs::create_directory_symlink(device, tty / "device");
            WriteFile(fs::path(roots.dev) / a.tty, "");
        }
        if (plugged.entry != nullptr)
            fs::create_symlink(Dev(plugged.entry), fs::path(roots.ports) / "COM3");
    }
    std::string Dev(const std::string& name) const { return roots.dev + "/" + name; }
};

class FindDeviceTest : public ::testing::TestWithParam<Case> {};

TEST_P(FindDeviceTest, FindsTheSameDeviceOnly) {
    const Case& c = GetParam();
    Machine machine;
    machine.Set(c.before);
    const std::string name = c.name[0] == '/' ? machine.Dev(c.name + 1) : c.name;
    const std::optional<DeviceIdentity> identity = TakeIdentity(name, machine.roots);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->kind, c.kind);
    // Still there: found where it is.
    EXPECT_TRUE(FindDevice(*identity, machine.roots));
    machine.Set(c.after);
    const std::optional<std::string> found = FindDevice(*identity, machine.roots);
    if (*c.found == '\0') {
        EXPECT_EQ(found, std::nullopt);
    } else {
        EXPECT_EQ(found, machine.Dev(c.found));
    }
}

const Adapter kA0{"ttyUSB0", "A"};
const Adapter kB0{"ttyUSB0", "B"};
const Adapter kA1{"ttyUSB1", "A"};
const Adapter kB1{"ttyUSB1", "B"};
const Adapter kBare0{"ttyUSB0", ""};

INSTANTIATE_TEST_SUITE_P(
    Plugs, FindDeviceTest,
    ::testing::Values(
        Case{"EntryBackOnAnotherDevice",
             {{kA0}, "ttyUSB0"},
             "COM3",
             Kind::Entry,
             {{kB1}, "ttyUSB1"},
             "ttyUSB1"},
        Case{"EntryLeadingToNothing",
             {{kA0}, "ttyUSB0"},
             "com3",
             Kind::Entry,
             {{kA1}, "ttyUSB0"},
             ""},
        Case{"EntryGone", {{kA0}, "ttyUSB0"}, "COM3", Kind::Entry, {{kA0}}, ""},
        Case{"SameSerialOnAnotherNumber",
             {{kA0}},
             "/ttyUSB0",
             Kind::Serial,
             {{kB0, kA1}},
             "ttyUSB1"},
        Case{"OtherSerialOnTheSamePath", {{kA0}}, "/ttyUSB0", Kind::Serial, {{kB0}}, ""},
        Case{"NumberedNameIsItsSerial", {{kB0, kA1}}, "COM2", Kind::Serial, {{kA0}}, "ttyUSB0"},
        Case{"OtherPortOfTheSameSerial",
             {{kA0}},
             "/ttyUSB0",
             Kind::Serial,
             {{{"ttyUSB0", "A", "1"}}},
             ""},
        Case{"AcmSameSerialOnAnotherNumber",
             {{{"ttyACM0", "A", nullptr}}},
             "COM1",
             Kind::Serial,
             {{{"ttyACM1", "A", nullptr}}},
             "ttyACM1"},
        Case{"NoSerialIsItsPath", {{kBare0}}, "/ttyUSB0", Kind::Path, {{kB0}}, "ttyUSB0"},
        Case{"NoSerialNotBack", {{kBare0}}, "/ttyUSB0", Kind::Path, {{kB1}}, ""}),
    [](const auto& row) { return std::string(row.param.what); });

TEST(TakeIdentity, ANameForNoDeviceHasNone) {
    Machine machine;
    machine.Set({{kA0}});
    EXPECT_EQ(TakeIdentity("COM2", machine.roots), std::nullopt);
}

}  // namespace
}  // namespace quill::reconnect
