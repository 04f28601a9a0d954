/*
 * Decides whether the effective user may open a device and, if not, whether some non-root group
 * would grant access. It then words that as a hint.
 */
#include "app/port/port_access.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quill::app {
namespace {

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    // getgrgid_r reports ERANGE when the buffer is too small for the entry, so the buffer is
    // doubled and the lookup retried.
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // An unknown group, or a failed lookup, falls back to the numeric id.
    return found != nullptr ? std::string(found->gr_name) : std::to_string(gid);
}

}  // namespace

std::optional<MissingAccess> CheckAccess(const std::string& path) {
    // The effective ids decide what open() will do.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0) return std::nullopt;
    // Any other failure, such as a missing device, is left for open() to report.
    if (errno != EACCES) return std::nullopt;
    struct stat info {};
    // When even stat fails, the device is treated as unreachable.
    if (::stat(path.c_str(), &info) != 0) return MissingAccess{.reachable = false, .group = ""};
    const mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    // Group access counts only for a non-root group with both the read and write bits. For
    // example, mode 0660 with group dialout names dialout, while mode 0600 gives an empty group.
    if (info.st_gid != 0 && (info.st_mode & groupReadWrite) == groupReadWrite)
        return MissingAccess{.reachable = true, .group = GroupName(info.st_gid)};
    return MissingAccess{};
}

std::string AccessHint(const std::string& path) { return AccessHint(CheckAccess(path), path); }

std::string AccessHint(const std::optional<MissingAccess>& missing, const std::string& path) {
    if (!missing) return "";
    if (!missing->reachable) {
        return "no permission to reach the device; ask the administrator for access to " + path +
               ".";
    }
    if (!missing->group.empty()) {
        const std::string& group = missing->group;
        return "no permission to open it. Members of group " + group +
               " may; to join: sudo usermod -aG " + group + " $USER, then log in again.";
    }
    return "no permission to open it, and no group but root's may; ask the administrator for "
           "access.";
}

}  // namespace quill::app
