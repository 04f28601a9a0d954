/*
 * Gathers what can be known about a port's device without opening it: its canonical path, its
 * sysfs driver, its by-id entry, its access, and which process holds it. This is then turned into
 * a busy reason. ModemManager is named only for ttyACM devices, and only when it is the holder or
 * the open was refused with no visible holder. In that case a udev rule is built from the device's
 * USB ids or its kernel name.
 */
#include "app/port/port_facts.h"

#include <filesystem>
#include <system_error>

#include "app/reconnect/usb_serial.h"

namespace quill::app {
namespace {

namespace fs = std::filesystem;

fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    // A path that cannot be resolved, such as a missing file, is returned unchanged.
    return ec ? path : real;
}

// sysfs nests a tty's device in its bus's devices; a few steps up are enough.
constexpr int kLevelsUp = 4;

}  // namespace

std::string DriverOf(const std::string& tty, const std::string& sysClassTty) {
    fs::path device = Canonical(fs::path(sysClassTty) / tty / "device");
    std::string name;
    // has_relative_path stops the climb at the filesystem root.
    for (int level = 0; level < kLevelsUp && device.has_relative_path(); ++level) {
        std::error_code ec;
        const fs::path driver = fs::read_symlink(device / "driver", ec);
        // A level with no driver link ends the search, keeping the name found so far.
        if (ec) break;
        name = driver.filename().string();
        // Since Linux 6.5 a serial port's tty sits on the serial core's own
        // "port" and "ctrl" devices; the chip's driver is further up.
        if (driver.string().find("/serial-base/") == std::string::npos) break;
        // For example, a driver link into /serial-base/ at the port device moves the search up one
        // level, where the next link names the chip's driver.
        device = device.parent_path();
    }
    return name;
}

std::string ByIdOf(const std::string& device, const std::string& byIdDir) {
    const fs::path real = Canonical(device);
    std::error_code ec;
    // A missing or unreadable by-id directory yields an empty name.
    for (fs::directory_iterator it(byIdDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (Canonical(it->path()) == real) return it->path().filename().string();
    }
    return "";
}

std::string ModemManagerRule(const std::string& tty, const std::string& sysClassTty) {
    const std::string ignore = "ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
    // The USB ids are those the reconnect reads: sysClassTty is <sys>/class/tty.
    const fs::path sys = fs::path(sysClassTty).parent_path().parent_path();
    if (const auto usb = reconnect::ReadUsbSerial(tty, sys.string());
        usb && !usb->vendor.empty() && !usb->product.empty()) {
        return "ATTRS{idVendor}==\"" + usb->vendor + "\", ATTRS{idProduct}==\"" + usb->product +
               "\", " + ignore;
    }
    return "KERNEL==\"" + tty + "\", " + ignore;
}

PortFacts FactsOf(const std::string& path, const ProcSnapshot& procs, const SystemPaths& paths,
                  bool refused) {
    PortFacts facts;
    facts.device = Canonical(path).string();
    const std::string tty = fs::path(facts.device).filename().string();
    facts.driver = DriverOf(tty, paths.sysClassTty);
    facts.byId = ByIdOf(facts.device, paths.byId);
    facts.access = CheckAccess(facts.device);
    facts.holder = HolderOf(procs, facts.device);
    const std::optional<pid_t> modemManager = ProcessNamed(procs, "ModemManager");
    // When ModemManager is not running, this comparison against an empty optional is false.
    const bool heldByIt = facts.holder && facts.holder->pid == modemManager;
    if (modemManager && tty.starts_with("ttyACM") && (heldByIt || (refused && !facts.holder))) {
        facts.modemManager = modemManager;
        facts.modemManagerRule = ModemManagerRule(tty, paths.sysClassTty);
    }
    return facts;
}

std::string BusyReason(const PortFacts& facts) {
    std::string reason;
    if (facts.holder) {
        reason =
            "in use by " + facts.holder->name + " (pid " + std::to_string(facts.holder->pid) + ").";
    } else if (facts.modemManager) {
        reason =
            "busy; ModemManager (pid " + std::to_string(*facts.modemManager) + ") may hold it.";
    }
    // The rule is appended after either sentence, since modemManager is set only where
    // ModemManager holds the device or may.
    if (facts.modemManager) {
        reason +=
            " To keep ModemManager off it, put this line in a file under "
            "/etc/udev/rules.d/ (such as 99-quillmont.rules): " +
            facts.modemManagerRule +
            " -- then: sudo udevadm control --reload-rules && sudo udevadm trigger.";
    }
    return reason;
}

}  // namespace quill::app
