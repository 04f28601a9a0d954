// Repeated rounds that must leave the process as they found it.
// Descriptors, threads and the component's data blocks are counted exactly.
// Resident memory also grows once without any leak (the allocator's arenas,
// a bounded queue filled for the first time), so it follows the flood soak's
// rule: growth past the bound fails only when a further set of rounds grows
// past it again.
#pragma once

#include <functional>

namespace quill::realdrv {

// Runs `round` once as a warm-up, then `rounds` times (and `rounds` more
// when memory grew past `boundKb`). `round` returns false on a fatal
// failure, which ends the check.
void ExpectRoundsLeakNothing(const std::function<bool()>& round, int rounds = 3,
                             long boundKb = 256);

}  // namespace quill::realdrv
