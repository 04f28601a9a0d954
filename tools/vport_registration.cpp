/*
 * Implements the temporary ports directory and the port link. The link is made with symlink, so an
 * existing entry is never overwritten. On EEXIST, the entry is unlinked and the symlink retried
 * once, but only when the entry is a symlink whose target no longer exists. The destructor removes
 * the link only while readlink still gives the device it was made with.
 */
#include "tools/vport_registration.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace quill::vport {
namespace {

bool LeadsNowhere(const std::string& path) {
    struct stat st {};
    // lstat sees the link itself, so a file, a directory or a missing path never counts as leading
    // nowhere. stat then follows the link, and only ENOENT counts, so a link that fails for
    // another reason stays.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string LinkTarget(const std::string& path) {
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    // Any failure, including a missing entry, gives an empty string, which the destructor will not
    // match to a non-empty device.
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the trailing XXXXXX in place, which is why
    // pattern then holds the path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmont-ports.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot create " + pattern);
    }
    path_ = pattern;
}

// rmdir fails on a non-empty directory and its error is ignored, which leaves other people's files
// in place.
TempDir::~TempDir() { ::rmdir(path_.c_str()); }

PortLink::PortLink(const std::string& dir, const std::string& name, std::string device)
    : path_(dir + "/" + name), device_(std::move(device)) {
    auto create = [this] { return ::symlink(device_.c_str(), path_.c_str()) == 0 ? 0 : errno; };
    int error = create();
    // If another process takes the name between the unlink and the retry, the retry gets EEXIST
    // and the constructor refuses as usual.
    if (error == EEXIST && LeadsNowhere(path_)) {
        ::unlink(path_.c_str());
        error = create();
    }
    if (error == EEXIST) {
        throw std::runtime_error(path_ + " already exists; choose another --name or --dir");
    }
    if (error != 0) {
        throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(error));
    }
}

PortLink::~PortLink() {
    if (LinkTarget(path_) == device_) ::unlink(path_.c_str());
}

}  // namespace quill::vport
