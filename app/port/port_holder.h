// Which program holds a device, found without opening it (opening a serial
// port raises its modem lines, which resets many boards).
//
// A holder that locked the device with flock() shows in /proc/locks, with
// its pid and the device node's filesystem and inode, readable for every
// user. One that holds it with TIOCEXCL alone, or with no guard at all, is
// found among the open files in /proc/PID/fd -- only for the processes this
// user may look into. Everything is read from a root path, so that a tree
// laid out like /proc can stand in for it.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::app {

// A held lock of /proc/locks: who took it, and on which inode.
struct LockLine {
    pid_t pid = 0;
    unsigned major = 0;  // of the filesystem the inode is on
    unsigned minor = 0;
    unsigned long long inode = 0;
    bool operator==(const LockLine&) const = default;
};

// A lock that is held ("N: FLOCK  ADVISORY  WRITE PID MAJ:MIN:INODE 0 EOF",
// also POSIX and OFDLCK); nothing for a waiter ("->"), a lease, a lock with
// no pid of this namespace, or a line that is none of these.
std::optional<LockLine> ParseLockLine(std::string_view line);

struct Holder {
    pid_t pid = 0;
    std::string name;  // of /proc/PID/comm
    // Found in /proc/locks. Otherwise it only has the device open, which
    // stops another open only with TIOCEXCL, and that cannot be seen.
    bool locked = false;
    bool operator==(const Holder&) const = default;
};

// One look at the processes: their locks, names and open files, leaving
// out the process `self` (its own port is not held against it).
struct ProcSnapshot {
    std::vector<LockLine> locks;
    std::map<pid_t, std::string> names;
    std::multimap<std::string, pid_t> openFiles;  // a fd's link text -> its process
};

ProcSnapshot ReadProc(const std::string& root, pid_t self);

// Who locked the inode of `device` (by stat()), else who has it open; the
// lock's holder comes first, as it is the one that makes an open fail.
std::optional<Holder> HolderOf(const ProcSnapshot& procs, const std::string& device);

// The first process named `name`, if any.
std::optional<pid_t> ProcessNamed(const ProcSnapshot& procs, std::string_view name);

}  // namespace quill::app
