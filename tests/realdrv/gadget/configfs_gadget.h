// A configfs USB gadget with one FunctionFS function on dummy_hcd's UDC:
// the device side the emulator plays. Everything made here is taken down
// again, in reverse, when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::realdrv::gadget {

class ConfigfsGadget {
public:
    // Makes the gadget and mounts its function's endpoint files; throws
    // std::system_error naming the step that failed.
    ConfigfsGadget(const std::string& name, uint16_t vendor, uint16_t product,
                   uint16_t release = 0);
    ~ConfigfsGadget();
    ConfigfsGadget(const ConfigfsGadget&) = delete;
    ConfigfsGadget& operator=(const ConfigfsGadget&) = delete;

    // ep0, ep1... appear here once the function's descriptors are written.
    const std::string& EndpointDir() const { return mount_; }
    // Plug (bind to the UDC) and unplug; false when the kernel refuses.
    bool Plug();
    bool Unplug();
    bool Plugged() const { return plugged_; }
    // The serial number the host reads at the next plug ("0001" at first):
    // another adapter of the same kind. Only while unplugged.
    bool SetSerial(const std::string& serial);

private:
    void TakeDown();
    void MakeDir(const std::string& path);
    void Write(const std::string& path, const std::string& value);

    std::string root_;
    std::string mount_;
    bool mounted_ = false;
    bool plugged_ = false;
    // Directories and the config's link, in the order they were made.
    std::vector<std::string> made_;
};

}  // namespace quill::realdrv::gadget
