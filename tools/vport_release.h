// Our own open end keeps the line alive between the app's sessions, and with
// it any exclusive claim (TIOCEXCL) the app made: an app that crashed or was
// killed before releasing it would leave the port locked for every other
// user. Each close of the device therefore drops the claim; the app's flock
// still guards a session that is open.
#pragma once

#include <string>

#include "tools/vport_fd.h"

namespace quill::vport {

class CloseWatch {
public:
    // Throws std::system_error.
    explicit CloseWatch(const std::string& device);

    // Readable when someone closed the device.
    int fd() const { return fd_.get(); }
    // Takes the pending events; true when one of them was a close.
    bool TakeCloses();

private:
    Fd fd_;
};

}  // namespace quill::vport
