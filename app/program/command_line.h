// The command line, answered before any window or display is needed.
#pragma once

#include <optional>

#include "app/window/start_options.h"

namespace quill::app {

struct CommandLine {
    // Set when the program ends here: 0 after --help, --version or --list,
    // 2 after a bad argument (one line on stderr naming it).
    std::optional<int> exitCode;
    StartOptions start;
};

// Qt's own options (-style, -platform, ...) pass through to QApplication.
// A PORT given as a device path that no COM name leads to is named for this
// run here (comm::AddRunPort).
CommandLine AnswerCommandLine(int argc, char** argv);

}  // namespace quill::app
