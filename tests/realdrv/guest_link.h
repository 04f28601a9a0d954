// The guest's side of the control line to the host (/dev/ttyS2): one
// request line out, one reply line back. The host plays the far end of the
// lines under test and unplugs and re-plugs the USB adapter.
#pragma once

#include <chrono>
#include <string>

#include "comm/unique_fd.h"

namespace quill::realdrv {

class HostLink {
public:
    // The one link of this process; opened on first use.
    static HostLink& Get();

    // The host's reply ("ok ..." or the reason it failed), or "timeout".
    std::string Ask(const std::string& request,
                    std::chrono::milliseconds limit = std::chrono::seconds(30));
    // True when the reply starts with "ok".
    bool Do(const std::string& request, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The number after "ok", or -1.
    long Number(const std::string& request);

private:
    HostLink();
    comm::UniqueFd fd_;
    std::string pending_;
};

}  // namespace quill::realdrv
