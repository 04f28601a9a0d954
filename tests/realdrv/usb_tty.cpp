/*
 * Waits for a USB serial adapter's tty to appear. Each try lists /sys/class/tty for ttyUSB and
 * ttyACM entries, walks up from each entry's device directory to the first ancestor holding
 * idVendor, and compares that directory's vendor and product ids. It accepts the first match that
 * also opens.
 */
#include "tests/realdrv/usb_tty.h"

#include <fcntl.h>

#include <filesystem>
#include <fstream>

#include "comm/unique_fd.h"
#include "tests/comm/testing_events.h"

namespace quill::realdrv {
namespace {

namespace fs = std::filesystem;

uint16_t ReadHex(const fs::path& file) {
    std::ifstream in(file);
    unsigned v = 0;
    in >> std::hex >> v;
    // Gives 0 when the file is missing or its text does not read as hex.
    return in ? static_cast<uint16_t>(v) : 0;
}

// The tty's device sits under the USB interface (cdc_acm) or under a
// port below it (usb-serial): the USB device is the first ancestor with
// an idVendor.
bool IsOf(const fs::path& tty, uint16_t vendor, uint16_t product) {
    std::error_code error;
    fs::path dir = fs::canonical(tty / "device", error);
    // Stops at the root, whose path has no relative part, or at the first filesystem error; a tty
    // whose device link does not resolve gives false.
    for (; !error && dir.has_relative_path(); dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", error)) {
            return ReadHex(dir / "idVendor") == vendor && ReadHex(dir / "idProduct") == product;
        }
    }
    return false;
}

// Returns the first match in directory order, which is unspecified, and "" also when
// /sys/class/tty cannot be listed.
std::string FindUsbTty(uint16_t vendor, uint16_t product) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/tty", error)) {
        const std::string name = entry.path().filename();
        if ((name.starts_with("ttyUSB") || name.starts_with("ttyACM")) &&
            IsOf(entry.path(), vendor, product)) {
            return "/dev/" + name;
        }
    }
    return "";
}

bool Opens(const std::string& path) {
    // Nonblocking, so opening a tty whose carrier is down does not wait for it.
    return static_cast<bool>(
        comm::UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)));
}

}  // namespace

std::string WaitForUsbTty(uint16_t vendor, uint16_t product, std::chrono::milliseconds limit) {
    std::string found;
    const bool opens = comm::testing::Eventually(
        [&] {
            found = FindUsbTty(vendor, product);
            // A tty that is listed but does not open yet counts as not found, so it is tried again
            // until `limit`.
            return !found.empty() && Opens(found);
        },
        limit);
    return opens ? found : "";
}

}  // namespace quill::realdrv
