// quillmont-vport: a pretend serial device on a pseudo-terminal, registered
// as a COM port, for demos without a board and for end-to-end tests.
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quill_version.h"
#include "tools/vport_args.h"
#include "tools/vport_loop.h"
#include "tools/vport_pty.h"
#include "tools/vport_registration.h"
#include "tools/vport_release.h"
#include "tools/vport_signals.h"

namespace quill::vport {
namespace {

int Run(const Options& options) {
    // Declared first so that it is released last, after the port is gone.
    const StopSignals stop;
    StopWithParent();
    // A reader of stdout that went away must not kill the device.
    std::signal(SIGPIPE, SIG_IGN);

    std::optional<TempDir> temp;
    std::string dir = options.dir;
    if (dir.empty()) dir = temp.emplace().path();
    const Pty pty = OpenPty();
    CloseWatch closes(pty.device);
    const PortLink link(dir, options.name, pty.device);

    std::printf("registered %s -> %s in %s\n", options.name.c_str(), pty.device.c_str(),
                dir.c_str());
    std::fflush(stdout);
    if (!options.quiet) {
        std::fprintf(stderr, "quillmont-vport: start Quillmont with QUILLMONT_PORTS=%s\n",
                     dir.c_str());
    }
    return RunDevice(pty, closes, stop.fd(), options.mode, options.quiet, stdout, stderr) ? 0 : 1;
}

}  // namespace
}  // namespace quill::vport

int main(int argc, char** argv) {
    using namespace quill::vport;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArgs(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quillmont-vport: %s\n%s\n", parsed.error.c_str(), kUsage);
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("quillmont-vport %s\n", QUILLMONT_VERSION);
        return 0;
    }
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmont-vport: %s\n", e.what());
        return 1;
    }
}
