/*
 * Lets a test fail one system call of the component, using one process-wide plan guarded by a
 * mutex. ScopedFault fills the plan and installs Hook in the sys seam, and its destructor removes
 * the hook and deactivates the plan. Every call through the seam reaches Hook, which counts it by
 * kind and tests it against the fault's call, request and place. On the chosen match it returns
 * the fault's error, and returning 0 lets the call run. Matched, Fired and Seen read the counters
 * under the same mutex, so a test thread can poll them while the component's threads call in.
 */
#include "tests/comm/testing_faults.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace quill::comm::testing {
namespace {

struct Plan {
    std::mutex mutex;
    bool active = false;
    Fault fault{sys::Call::Open};
    std::string portPath;
    int matched = 0;
    bool fired = false;
    // Indexed by the call enumerator, so sys::Call::Thread has to stay the last one for every kind
    // to fit.
    std::array<int, static_cast<size_t>(sys::Call::Thread) + 1> seen{};
};

Plan& ThePlan() {
    static Plan plan;
    return plan;
}

// Resolves a descriptor through /proc/self/fd to what it points at; empty for a negative
// descriptor or a failed readlink, and readlink adds no terminator, so its length is used.
std::string LinkOf(int fd) {
    if (fd < 0) return {};
    char target[256];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool Matches(const Plan& plan, const sys::CallSite& site) {
    const Fault& f = plan.fault;
    if (site.call != f.call) return false;
    if (f.request != 0 && site.request != f.request) return false;
    // The port is recognised by its resolved path being equal to the path the component was given.
    const auto isPort = [&](int fd) { return LinkOf(fd) == plan.portPath; };
    const auto& set = site.polled;
    switch (f.where) {
        case Where::Any:
            return true;
        case Where::Port:
            return isPort(site.fd);
        case Where::Eventfd:
            return LinkOf(site.fd) == "anon_inode:[eventfd]";
        case Where::ReceiveWait:
            // Shape example: the receive wait is two entries whose second is the port asked for
            // POLLIN; the write wait has the same size but asks POLLOUT.
            return set.size() == 2 && set[1].events == POLLIN && isPort(set[1].fd);
        case Where::EmptyReadCheck:
            return set.size() == 1 && isPort(set[0].fd);
        case Where::IdleWait:
            return set.size() == 3 && isPort(set[2].fd);
        case Where::WriteWait:
            return set.size() == 2 && set[1].events == POLLOUT && isPort(set[1].fd);
    }
    return false;
}

int Hook(const sys::CallSite& site) {
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    if (!plan.active) return 0;
    // Counted before matching, so Seen covers every call of the kind while the plan is active.
    ++plan.seen[static_cast<size_t>(site.call)];
    if (!Matches(plan, site)) return 0;
    // With occurrence 2 and an error set, the first match returns 0, the second returns the error
    // and the third returns 0 again, so at most one call fails; with err 0 matches are only
    // counted.
    if (++plan.matched != plan.fault.occurrence || plan.fault.err == 0) return 0;
    plan.fired = true;
    return plan.fault.err;
}

}  // namespace

ScopedFault::ScopedFault(const Fault& fault, std::string portPath) {
    Plan& plan = ThePlan();
    {
        std::lock_guard lock(plan.mutex);
        if (plan.active) throw std::logic_error("one ScopedFault at a time");
        plan.active = true;
        plan.fault = fault;
        plan.portPath = std::move(portPath);
        plan.matched = 0;
        plan.fired = false;
        plan.seen = {};
    }
    // Installed only after the plan is complete and unlocked, so the first hooked call sees the
    // whole fault.
    sys::SetFaultHook(&Hook);
}

ScopedFault::~ScopedFault() {
    // The hook goes first, and Hook checks `active` as well, so a call in flight finds the plan
    // off.
    sys::SetFaultHook(nullptr);
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    plan.active = false;
}

int ScopedFault::Matched() const {
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    return plan.matched;
}

bool ScopedFault::Fired() const {
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    return plan.fired;
}

int ScopedFault::Seen(sys::Call call) const {
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    return plan.seen[static_cast<size_t>(call)];
}

}  // namespace quill::comm::testing
