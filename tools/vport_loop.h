// The device itself: answers on the pseudo-terminal's master in one mode
// until told to stop.
#pragma once

#include <cstdio>

#include "tools/vport_args.h"
#include "tools/vport_pty.h"
#include "tools/vport_release.h"

namespace quill::vport {

// Runs until stopFd becomes readable (true) or the master fails (false, the
// reason written to err). Each block read is printed to out as
// "rx <hex>" unless quiet.
bool RunDevice(const Pty& pty, CloseWatch& closes, int stopFd, Mode mode, bool quiet,
               std::FILE* out, std::FILE* err);

}  // namespace quill::vport
