// The built quillmont-vport, run as a child with its output on pipes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/vport_fd.h"

namespace quill::vport::testing {

class VportChild {
public:
    // tmpdir becomes the child's $TMPDIR.
    VportChild(const std::vector<std::string>& args, const std::string& tmpdir);
    // Kills a child that is still running, so that a failed test leaves none.
    ~VportChild();
    VportChild(const VportChild&) = delete;
    VportChild& operator=(const VportChild&) = delete;

    // The next stdout line without its newline; nullopt after the deadline
    // or at the end of the output.
    std::optional<std::string> ReadLine();
    // All of stderr up to the child's exit.
    std::string ReadErrors();
    void Signal(int sig) const;
    // The exit code; nullopt when it did not end by the deadline or was
    // killed by a signal.
    std::optional<int> Wait();

private:
    pid_t pid_ = -1;
    Fd pidfd_;
    Fd out_;
    Fd err_;
    std::string outBuffer_;
    bool reaped_ = false;
};

}  // namespace quill::vport::testing
