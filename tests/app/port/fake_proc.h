// A tree laid out like /proc, in a temporary folder: /proc/locks and, per
// process, its name and the links of its open files.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/port/port_holder.h"

namespace quill::app {

inline void PrintTo(const Holder& holder, std::ostream* out) {
    *out << holder.name << " (pid " << holder.pid << (holder.locked ? ", locked)" : ")");
}
inline void PrintTo(const LockLine& lock, std::ostream* out) {
    *out << "pid " << lock.pid << " on " << lock.major << ":" << lock.minor << ":" << lock.inode;
}

}  // namespace quill::app

namespace quill::app::testing {

class FakeProc {
public:
    explicit FakeProc(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::create_directories(root_);
        std::ofstream(root_ / "locks");
    }
    const std::filesystem::path& Root() const { return root_; }

    void Process(pid_t pid, const std::string& name, const std::vector<std::string>& openFiles) {
        const std::filesystem::path dir = root_ / std::to_string(pid);
        std::filesystem::create_directories(dir / "fd");
        std::ofstream(dir / "comm") << name << '\n';
        int fd = 0;
        for (const std::string& file : openFiles)
            std::filesystem::create_symlink(file, dir / "fd" / std::to_string(fd++));
    }
    void AddLock(const std::string& line) {
        std::ofstream(root_ / "locks", std::ios::app) << line << '\n';
    }

    // A lock line as the kernel writes it for `device`, on its inode plus `inodeOffset`.
    static std::string LockLineOf(const std::string& device, pid_t pid, int inodeOffset = 0) {
        struct stat info {};
        ::stat(device.c_str(), &info);
        char line[128];
        std::snprintf(line, sizeof line, "1: FLOCK  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF", pid,
                      major(info.st_dev), minor(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino) + inodeOffset);
        return line;
    }

private:
    std::filesystem::path root_;
};

}  // namespace quill::app::testing
