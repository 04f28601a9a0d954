// --help and --version, answered before any window or display is needed.
#pragma once

#include <optional>

namespace quill::app {

// Reads the options. Returns the exit code when the program should stop
// here (0 after --help or --version, 2 after a bad argument), nothing when
// the window should open. Qt's own options (-style, -platform, ...) pass
// through to QApplication.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace quill::app
