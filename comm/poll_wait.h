// poll() against a monotonic deadline, so that a wait ends on time however
// often it is interrupted.
#pragma once

#include <poll.h>

#include <optional>
#include <span>

#include "timeouts.h"

namespace quill::comm {

// Like poll(): the number of ready descriptors, 0 once the deadline has
// passed, -1 on failure. No deadline waits without limit.
int PollUntil(std::span<pollfd> fds, std::optional<Clock::time_point> deadline);

}  // namespace quill::comm
