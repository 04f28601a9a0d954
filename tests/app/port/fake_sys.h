// Trees laid out like sysfs and /dev, in a temporary folder: a USB serial
// adapter (ttyUSB0, ftdi_sio), a USB modem-class board (ttyACM0, cdc_acm)
// with a by-id link, one without USB ids (ttyACM1), an 8250 port behind the
// serial core's own devices (ttyS0), and a tty with no device (tty5). The
// device nodes are plain files with the ttys' names.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "app/port/port_facts.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {

class FakeSys {
public:
    FakeSys() : root_(std::filesystem::canonical(temp_.path())) {
        Tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
        Ids("usb1/1-1", "0403", "6001");
        Driver("usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial", "ftdi_sio");
        Tty("ttyACM0", "usb1/1-2/1-2:1.0");
        Ids("usb1/1-2", "2341", "0043");
        Driver("usb1/1-2/1-2:1.0", "usb", "cdc_acm");
        Tty("ttyACM1", "platform/gadget/acm");
        Tty("ttyS0", "pnp0/00:00/00:00:0/00:00:0.0");
        Driver("pnp0/00:00/00:00:0/00:00:0.0", "serial-base", "port");
        Driver("pnp0/00:00/00:00:0", "serial-base", "ctrl");
        Driver("pnp0/00:00", "pnp", "serial");
        std::filesystem::create_directories(root_ / "sys/class/tty/tty5");
        std::filesystem::create_directories(root_ / "dev/serial/by-id");
        for (const char* tty : {"ttyUSB0", "ttyACM0", "ttyACM1", "ttyS0"})
            std::ofstream(root_ / "dev" / tty).put('x');
        std::filesystem::create_symlink("../../ttyACM0",
                                        root_ / "dev/serial/by-id/usb-Arduino_Uno_12-if00");
    }

    const std::filesystem::path& Root() const { return root_; }
    std::string Dev(const std::string& name) const { return (root_ / "dev" / name).string(); }
    SystemPaths Paths(const std::string& proc) const {
        return {proc, (root_ / "sys/class/tty").string(), (root_ / "dev/serial/by-id").string()};
    }

private:
    void Tty(const std::string& name, const std::string& device) {
        std::filesystem::create_directories(root_ / "sys/devices" / device);
        std::filesystem::create_directories(root_ / "sys/class/tty" / name);
        std::filesystem::create_symlink(root_ / "sys/devices" / device,
                                        root_ / "sys/class/tty" / name / "device");
    }
    void Ids(const std::string& device, const char* vendor, const char* product) {
        std::ofstream(root_ / "sys/devices" / device / "idVendor") << vendor << '\n';
        std::ofstream(root_ / "sys/devices" / device / "idProduct") << product << '\n';
    }
    void Driver(const std::string& device, const std::string& bus, const std::string& driver) {
        std::filesystem::create_symlink("../../../bus/" + bus + "/drivers/" + driver,
                                        root_ / "sys/devices" / device / "driver");
    }

    comm::testing::TempDir temp_;
    std::filesystem::path root_;
};

}  // namespace quill::app::testing
