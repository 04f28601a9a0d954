// What this process's threads cost the kernel: context switches and the
// memory figures of /proc/self/status.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace quill::bench {

// Ids of this process's threads now.
inline std::set<int> ThreadIds() {
    std::set<int> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(std::stoi(task.path().filename().string()));
    }
    return ids;
}

// Sum of the context switches of every thread of this process but the
// calling one and those in `skip`: its own sleeps and preemptions while it
// reads these files are not the component's wake-ups.
inline long ContextSwitches(const std::set<int>& skip = {}) {
    const int self = ::gettid();
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const int id = std::stoi(task.path().filename().string());
        if (id == self || skip.contains(id)) continue;
        std::ifstream status(task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                status >> value;
                total += value;
            }
        }
    }
    return total;
}

inline long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == field) return (status >> value, value);
    return -1;
}

}  // namespace quill::bench
