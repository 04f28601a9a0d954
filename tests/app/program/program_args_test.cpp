// The programs' command line, run as processes without a display: an answer
// that needed a window would make QApplication abort here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "quill_version.h"

namespace quill::app::testing {
namespace {

struct Finished {
    std::optional<int> exitCode;  // nothing: killed, or not done by the deadline
    std::string out;
    std::string err;
};

// Runs program with args and no display; collects both streams until the
// child closes them, then its exit code.
Finished RunProgram(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
        // No ports directory of the user's: a COM name leads where this machine says.
        ::setenv("QUILLMONT_PORTS", "/quillmont-none", 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Finished result;
    std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::string* sinks[] = {&result.out, &result.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            ::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0)
            break;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Still running past the deadline: most likely a window waiting for a user.
    if (open > 0) ::kill(pid, SIGKILL);
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (open == 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

// Up to and with the first newline.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

struct ArgsCase {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    // "{}" stands for the program's name. How the first line of the stream
    // that must carry text begins; the other stream stays empty.
    const char* firstLine;
    bool onStdout;
    const char* alsoHas;  // somewhere in that stream
    friend void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.label; }
};

std::string WithName(std::string text, const std::string& name) {
    if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

class ProgramArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(ProgramArgsTest, AnswersWithoutAWindow) {
    const ArgsCase& c = GetParam();
    for (const char* program : {QUILL_PROGRAM_16, QUILL_PROGRAM_8, QUILL_PROGRAM_LITE}) {
        SCOPED_TRACE(program);
        const std::string name = std::string(program).substr(std::string(program).rfind('/') + 1);
        const Finished run = RunProgram(program, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string& text = c.onStdout ? run.out : run.err;
        EXPECT_EQ(FirstLine(text).rfind(WithName(c.firstLine, name), 0), 0u) << text;
        EXPECT_NE(text.find(c.alsoHas), std::string::npos) << text;
        EXPECT_EQ(c.onStdout ? run.err : run.out, "");
        // A refusal is one line, whatever the option.
        if (c.exitCode == 2) {
            EXPECT_EQ(text, FirstLine(text));
        }
    }
}

const std::string kVersion = std::string("{} ") + QUILLMONT_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Args, ProgramArgsTest,
    ::testing::Values(
        ArgsCase{"Help", {"--help"}, 0, "Usage: ", true, "--version"},
        ArgsCase{"ShortHelp", {"-h"}, 0, "Usage: ", true, "--version"},
        ArgsCase{"HelpAll", {"--help-all"}, 0, "Usage: ", true, "-platform <value>"},
        ArgsCase{"Version", {"--version"}, 0, kVersion.c_str(), true, QUILLMONT_VERSION},
        ArgsCase{"ShortVersion", {"-v"}, 0, kVersion.c_str(), true, QUILLMONT_VERSION},
        ArgsCase{"QtOptionPassesThrough",
                 {"-style", "fusion", "--version"},
                 0,
                 kVersion.c_str(),
                 true,
                 QUILLMONT_VERSION},
        ArgsCase{"UnknownOption", {"--bogus"}, 2, "{}: Unknown option 'bogus'.", false, "--help"},
        ArgsCase{"UnknownShortOption", {"-x"}, 2, "{}: Unknown option 'x'.", false, "--help"},
        ArgsCase{"BadOptionBeatsHelp",
                 {"--help", "--bogus"},
                 2,
                 "{}: Unknown option 'bogus'.",
                 false,
                 "--help"},
        ArgsCase{"QtOptionWithoutValue",
                 {"-style"},
                 2,
                 "{}: Missing value after '-style'.",
                 false,
                 "--help"},
        // A bad value names its option and what it takes.
        ArgsCase{
            "DataBits", {"-d", "9"}, 2, "{}: -d/--databits takes 5, 6, 7 or 8, not '9'", false, ""},
        ArgsCase{"Parity", {"--parity=x"}, 2, "{}: -p/--parity takes none, even", false, "'x'"},
        ArgsCase{"RateZero", {"-b", "0"}, 2, "{}: -b/--baudrate takes a positive", false, "'0'"},
        ArgsCase{"RateNotANumber", {"-b", "9600x"}, 2, "{}: -b/--baudrate takes", false, "'9600x'"},
        ArgsCase{"RateTooLarge", {"-b", "4294967296"}, 2, "{}: -b/--baudrate takes", false, ""},
        ArgsCase{
            "StopBits", {"-s", "3"}, 2, "{}: -s/--stopbits takes 1, 1.5 or 2, not '3'", false, ""},
        ArgsCase{"MissingValue", {"-b"}, 2, "{}: Missing value after '-b'.", false, ""},
        ArgsCase{
            "PortBeyondTheList", {"com49"}, 2, "{}: PORT takes COM1 to COM48", false, "'com49'"},
        ArgsCase{"PortNotAName", {"ttyUSB0"}, 2, "{}: PORT takes COM1 to COM48", false, ""},
        ArgsCase{
            "PortLeadingNowhere", {"COM48"}, 2, "{}: PORT COM48 leads to no device", false, ""},
        ArgsCase{"PathNotThere",
                 {"/dev/quillmont-none"},
                 2,
                 "{}: PORT '/dev/quillmont-none' does not exist",
                 false,
                 ""},
        ArgsCase{"TwoPorts", {"COM48", "COM47"}, 2, "{}: PORT", false, ""},
        ArgsCase{"LogInAMissingFolder",
                 {"--log", "/quillmont-none/a.log"},
                 2,
                 "{}: --log cannot append to '/quillmont-none/a.log': No such file",
                 false,
                 ""},
        ArgsCase{"TraceInAMissingFolder",
                 {"--trace=/quillmont-none/t"},
                 2,
                 "{}: --trace cannot append",
                 false,
                 ""},
        ArgsCase{"LogAndTraceInOneFile",
                 {"--log=/dev/null", "--trace", "/dev/../dev/null"},
                 2,
                 "{}: --trace names the same file as --log",
                 false,
                 ""},
        // The options alone need no device, so only the bad one counts.
        ArgsCase{"BadValueAmongGoodOnes",
                 {"-b", "921600", "--hex", "-p", "odd", "-s", "1.5", "-d", "x"},
                 2,
                 "{}: -d/--databits",
                 false,
                 ""}),
    [](const auto& p) { return std::string(p.param.label); });

// A FIFO nobody reads would hold the start for ever: it is refused at once.
TEST(RecordArgs, AFifoWithoutAReaderIsRefused) {
    char dir[] = "/tmp/quill-args-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Finished run = RunProgram(QUILL_PROGRAM_16, {"--log", fifo});
    ::unlink(fifo.c_str());
    ::rmdir(dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--log cannot append to"), std::string::npos) << run.err;
}

// The demo port answers the same two questions the same way.
TEST(VportArgs, AnswersHelpAndVersionOnStdout) {
    const Finished help = RunProgram(QUILL_PROGRAM_VPORT, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(FirstLine(help.out).rfind("usage: quillmont-vport", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    const Finished version = RunProgram(QUILL_PROGRAM_VPORT, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillmont-vport ") + QUILLMONT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace quill::app::testing
