/*
 * Calls poll() again and again until a descriptor is ready, the deadline passes, or poll fails
 * with anything other than EINTR. The time left is worked out afresh on each pass.
 */
#include "poll_wait.h"

#include <cerrno>
#include <climits>

#include "sys_calls.h"

namespace quill::comm {

int PollUntil(std::span<pollfd> fds, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = *deadline - Clock::now();
            // Round up: waking a little early would only spin.
            const auto ms = std::chrono::ceil<Millis>(left).count();
            // A far deadline is capped at INT_MAX ms, and the check below polls again.
            timeoutMs = ms <= 0 ? 0 : (ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
        }
        const int r = sys::Poll(fds, timeoutMs);
        if (r >= 0 || errno != EINTR) {
            if (r == 0 && deadline && Clock::now() < *deadline) continue;  // INT_MAX cap
            return r;
        }
    }
}

}  // namespace quill::comm
