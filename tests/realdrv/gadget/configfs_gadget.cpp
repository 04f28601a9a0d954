/*
 * Builds a USB gadget in configfs with a FunctionFS function, mounts that function's filesystem,
 * and binds or unbinds the gadget on the dummy controller. Each directory and link made is pushed
 * onto made_, so TakeDown can unplug, unmount and remove them in reverse order. The constructor
 * calls TakeDown when any step throws, and the destructor calls it otherwise. SetSerial works only
 * while the gadget is unplugged.
 */
#include "tests/realdrv/gadget/configfs_gadget.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "comm/unique_fd.h"

namespace quill::realdrv::gadget {
namespace {

// dummy_hcd's one device controller, high speed.
constexpr const char* kUdc = "dummy_udc.0";
constexpr const char* kFirstSerial = "0001";

// Formats a value as four hex digits with a 0x prefix, e.g. 0x1a86 becomes "0x1a86". Those six
// characters and the terminator fit in 8 bytes.
std::string Hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", v);
    return text;
}

[[noreturn]] void Fail(const std::string& what) {
    // Throws with whatever errno the failed call left and with the path as the message.
    throw std::system_error(errno, std::generic_category(), what);
}

bool WriteFile(const std::string& path, const std::string& value) {
    comm::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    // Succeeds only if the file opens and the whole value goes in one write; a short write counts
    // as failure.
    return fd &&
           ::write(fd.get(), value.data(), value.size()) == static_cast<ssize_t>(value.size());
}

}  // namespace

ConfigfsGadget::ConfigfsGadget(const std::string& name, uint16_t vendor, uint16_t product,
                               uint16_t release)
    : root_("/sys/kernel/config/usb_gadget/" + name), mount_("/tmp/ffs-" + name) {
    try {
        MakeDir(root_);
        Write(root_ + "/idVendor", Hex4(vendor));
        Write(root_ + "/idProduct", Hex4(product));
        Write(root_ + "/bcdUSB", "0x0200");
        // bcdDevice is written only for a nonzero release, so zero leaves the configfs default.
        if (release != 0) Write(root_ + "/bcdDevice", Hex4(release));
        MakeDir(root_ + "/strings/0x409");
        Write(root_ + "/strings/0x409/manufacturer", "Quillmont");
        Write(root_ + "/strings/0x409/product", name);
        Write(root_ + "/strings/0x409/serialnumber", kFirstSerial);
        MakeDir(root_ + "/configs/c.1");
        MakeDir(root_ + "/functions/ffs." + name);
        const std::string link = root_ + "/configs/c.1/ffs." + name;
        // The link puts the function into configuration c.1. It is recorded so TakeDown unlinks it
        // before removing the directories under it.
        if (::symlink((root_ + "/functions/ffs." + name).c_str(), link.c_str()) != 0) Fail(link);
        made_.push_back(link);
        MakeDir(mount_);
        // The FunctionFS instance is mounted under the same name as the function directory
        // ffs.<name>.
        if (::mount(name.c_str(), mount_.c_str(), "functionfs", 0, nullptr) != 0) Fail(mount_);
        mounted_ = true;
    } catch (...) {
        TakeDown();
        throw;
    }
}

ConfigfsGadget::~ConfigfsGadget() { TakeDown(); }

// The endpoint files must all be closed by now, or the unmount fails.
void ConfigfsGadget::TakeDown() {
    if (plugged_) Unplug();
    if (mounted_) ::umount(mount_.c_str());
    mounted_ = false;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        // unlink removes the symlink, and on directories it fails so rmdir runs instead. Reverse
        // order removes children before their parents.
        if (::unlink(it->c_str()) != 0) ::rmdir(it->c_str());
    }
    made_.clear();
}

bool ConfigfsGadget::Plug() {
    if (plugged_) return true;
    // Writing the controller name to UDC binds the gadget, and plugged_ takes the write's result.
    plugged_ = WriteFile(root_ + "/UDC", kUdc);
    return plugged_;
}

bool ConfigfsGadget::Unplug() {
    // Writing a newline to UDC unbinds the gadget. If the write fails, plugged_ stays true.
    if (!WriteFile(root_ + "/UDC", "\n")) return false;
    plugged_ = false;
    return true;
}

bool ConfigfsGadget::SetSerial(const std::string& serial) {
    // Returns false without writing while the gadget is plugged.
    return !plugged_ && WriteFile(root_ + "/strings/0x409/serialnumber", serial);
}

void ConfigfsGadget::MakeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) Fail(path);
    // A path is recorded only after mkdir succeeds, so TakeDown removes only directories made
    // here.
    made_.push_back(path);
}

void ConfigfsGadget::Write(const std::string& path, const std::string& value) {
    if (!WriteFile(path, value)) Fail(path);
}

}  // namespace quill::realdrv::gadget
