// Stopping: the signals that end a run arrive as input on a descriptor, so
// the main loop returns and cleans up on its own stack.
#pragma once

#include <signal.h>

#include "tools/vport_fd.h"

namespace quill::vport {

// Blocks SIGINT, SIGTERM and SIGHUP while alive; fd() becomes readable when
// one of them is pending. Throws std::system_error.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int fd() const { return fd_.get(); }

private:
    sigset_t old_{};
    Fd fd_;
};

// Asks for SIGTERM when the parent dies, so that a test or a script that
// starts the tool cannot leave its port behind.
void StopWithParent();

}  // namespace quill::vport
