// How the port becomes visible to the app: an entry "COMn" in a ports
// directory, a symlink to the device.
#pragma once

#include <string>

namespace quill::vport {

// A new directory under $TMPDIR (else /tmp), removed at the end if it is
// empty; what someone else put there is left alone. Throws std::system_error.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// <dir>/<name> -> device, removed at the end if it still leads to the device.
// An existing entry is refused rather than overwritten, except a symlink that
// leads nowhere: what a killed run leaves behind. Throws std::runtime_error.
class PortLink {
public:
    PortLink(const std::string& dir, const std::string& name, std::string device);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string device_;
};

}  // namespace quill::vport
