// A pseudo-terminal pair. The master is the device's end; the slave is the
// port the app opens.
#pragma once

#include <string>

#include "tools/vport_fd.h"

namespace quill::vport {

struct Pty {
    Fd master;  // non-blocking
    // Held open, never read, so that the line stays up and buffers between
    // the app's sessions.
    Fd slave;
    std::string device;  // "/dev/pts/7"
};

// Raw mode on the slave from the start: the kernel's default cooked mode with
// echo would send bytes back and rewrite line ends before the app sets it up.
// Throws std::system_error.
Pty OpenPty();

}  // namespace quill::vport
