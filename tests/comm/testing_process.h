// What this process holds of the kernel: open descriptors and threads, to
// compare before and after, so that a leak of either shows.
#pragma once

#include <filesystem>
#include <ostream>

namespace quill::comm::testing {

struct ProcessCounts {
    long descriptors = 0;
    long threads = 0;
    bool operator==(const ProcessCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProcessCounts& c) {
    return out << c.descriptors << " descriptors, " << c.threads << " threads";
}

inline long EntriesOf(const char* dir) {
    long n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

inline ProcessCounts CountsNow() {
    return {EntriesOf("/proc/self/fd"), EntriesOf("/proc/self/task")};
}

// Nothing leaked since `before`: no more descriptors or threads than then.
// Fewer is no leak: a thread can stay listed for a moment after it was
// joined (the kernel wakes the joiner before it removes the task), so a
// baseline taken then counts one thread that is already leaving.
inline bool NoneLeakedSince(const ProcessCounts& before) {
    const ProcessCounts now = CountsNow();
    return now.descriptors <= before.descriptors && now.threads <= before.threads;
}

}  // namespace quill::comm::testing
