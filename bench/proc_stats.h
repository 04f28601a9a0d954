// What this process's threads cost the kernel: context switches and the
// memory figures of /proc/self/status.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quill::bench {

// Sum of the context switches of every thread of this process but the
// calling one: its own sleeps and preemptions while it reads these files are
// not the component's wake-ups.
inline long ContextSwitches() {
    const std::string self = std::to_string(::gettid());
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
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
