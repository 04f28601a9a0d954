/*
 * Takes a snapshot of /proc (file locks, process names and every process's open descriptors) and
 * finds in it who holds a device. HolderOf prefers a lock on the device's inode and falls back to
 * a process that has the device's resolved path open. The calling process is left out of the
 * snapshot.
 */
#include "app/port/port_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quill::app {
namespace {

namespace fs = std::filesystem;

template <typename Number>
bool ParseNumber(std::string_view text, Number& out, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out, base);
    // A parse error and leftover characters both reject the text, so "12a" and "" fail.
    return error == std::errc() && stop == end;
}

std::string ReadFirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    // A missing file leaves the line empty.
    std::getline(in, line);
    return line;
}

std::optional<pid_t> PidOf(const fs::path& dir) {
    pid_t pid = 0;
    // Only numeric directory names are processes; other entries are skipped.
    if (!ParseNumber(dir.filename().string(), pid) || pid <= 0) return std::nullopt;
    return pid;
}

void ReadOpenFiles(const fs::path& fdDir, pid_t pid, std::multimap<std::string, pid_t>& out) {
    std::error_code ec;
    for (fs::directory_iterator it(fdDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        // Descriptors that close or cannot be read during the walk are skipped.
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (!linkError) out.emplace(target.string(), pid);
    }
}

}  // namespace

std::optional<LockLine> ParseLockLine(std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string number, kind, mode, access, pid, where;
    // For example, "1: POSIX ADVISORY WRITE 1234 08:02:131 0 EOF" gives kind POSIX, pid 1234 and
    // where 08:02:131. A line with fewer than six words is rejected.
    if (!(words >> number >> kind >> mode >> access >> pid >> where)) return std::nullopt;
    if (kind != "FLOCK" && kind != "POSIX" && kind != "OFDLCK") return std::nullopt;
    LockLine lock;
    // Another pid namespace's lock shows pid 0, an OFD lock -1: no process to name.
    if (!ParseNumber(pid, lock.pid) || lock.pid <= 0) return std::nullopt;
    // MAJ and MIN are hexadecimal, the inode decimal.
    const size_t first = where.find(':');
    if (first == std::string::npos) return std::nullopt;
    const size_t second = where.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string_view text(where);
    // For 08:02:131 this gives major 8, minor 2 and inode 131; a major of 0a reads as 10.
    if (!ParseNumber(text.substr(0, first), lock.major, 16) ||
        !ParseNumber(text.substr(first + 1, second - first - 1), lock.minor, 16) ||
        !ParseNumber(text.substr(second + 1), lock.inode))
        return std::nullopt;
    return lock;
}

ProcSnapshot ReadProc(const std::string& root, pid_t self) {
    ProcSnapshot procs;
    std::ifstream locks(fs::path(root) / "locks");
    for (std::string line; std::getline(locks, line);) {
        if (auto lock = ParseLockLine(line); lock && lock->pid != self)
            procs.locks.push_back(*lock);
    }
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> pid = PidOf(it->path());
        if (!pid || *pid == self) continue;
        procs.names.emplace(*pid, ReadFirstLine(it->path() / "comm"));
        ReadOpenFiles(it->path() / "fd", *pid, procs.openFiles);
    }
    return procs;
}

std::optional<Holder> HolderOf(const ProcSnapshot& procs, const std::string& device) {
    const auto named = [&](pid_t pid, bool locked) {
        const auto name = procs.names.find(pid);
        return Holder{pid, name != procs.names.end() ? name->second : std::string(), locked};
    };
    struct stat info {};
    // If stat fails, the lock check is skipped and only open files are searched.
    if (::stat(device.c_str(), &info) == 0) {
        for (const LockLine& lock : procs.locks) {
            // A lock matches when its device numbers and inode equal the device's own; the holder
            // is then marked as locked.
            if (lock.major == major(info.st_dev) && lock.minor == minor(info.st_dev) &&
                lock.inode == info.st_ino)
                return named(lock.pid, true);
        }
    }
    // The kernel links each open file to its resolved path.
    std::error_code ec;
    const fs::path real = fs::canonical(device, ec);
    // Open files are keyed by link target, so an unresolvable path is looked up as given. With
    // several openers, find returns one of them.
    const auto opener = procs.openFiles.find(ec ? device : real.string());
    if (opener != procs.openFiles.end()) return named(opener->second, false);
    return std::nullopt;
}

std::optional<pid_t> ProcessNamed(const ProcSnapshot& procs, std::string_view name) {
    // Returns the first pid, in the map's order, whose name matches exactly.
    for (const auto& [pid, comm] : procs.names) {
        if (comm == name) return pid;
    }
    return std::nullopt;
}

}  // namespace quill::app
