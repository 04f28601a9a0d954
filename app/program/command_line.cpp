/*
 * Answers the command line before any window exists. A temporary QCoreApplication backs a
 * QCommandLineParser filled by AddOptions. Help, version and list requests print and give exit
 * code 0; otherwise ReadStart turns the options and PORT into StartOptions. ReadStart stops at the
 * first bad value, and Complaint prints that one message with the program's name and makes the
 * exit code 2. Record files are checked here, and a PORT path with no COM name is registered
 * through comm::AddRunPort.
 */
#include "app/program/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/port/port_listing.h"
#include "app/program/command_options.h"
#include "app/program/start_args.h"
#include "comm/port_names.h"
#include "comm/run_ports.h"
#include "quill_version.h"

namespace quill::app {
namespace {

// Converts to the local 8-bit encoding and flushes at once, so the text is out before the program
// returns its exit code.
void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// One line on stderr, and the program ends with 2.
class Complaint {
public:
    explicit Complaint(QString program) : program_(std::move(program)) {}
    // Gives back 2 so that a caller can print and take the exit code in one expression.
    int operator()(const std::string& text) const {
        Print(stderr, program_ + QStringLiteral(": ") + QString::fromStdString(text) + u'\n');
        return 2;
    }

private:
    QString program_;
};

// An absent option leaves into untouched and counts as good. When read refuses a present one, into
// is left empty and error names the option, what it accepts and the text, e.g. "-d/--databits
// takes 5, 6, 7 or 8, not '9'".
template <typename Value, typename Reader>
bool ReadOption(const QCommandLineParser& parser, const char* names, const char* longName,
                std::string_view accepts, Reader read, std::optional<Value>& into,
                std::string& error) {
    if (!parser.isSet(QString::fromLatin1(longName))) return true;
    const std::string text = parser.value(QString::fromLatin1(longName)).toStdString();
    into = read(text);
    if (!into)
        error = std::string(names) + " takes " + std::string(accepts) + ", not '" + text + "'";
    return into.has_value();
}

// A record file must be there to append to before any window shows; it is
// created when missing and never truncated. A FIFO nobody reads is refused
// rather than waited for.
bool CheckRecordFile(const std::string& option, const std::string& path, std::string& error) {
    // With O_NONBLOCK, opening a FIFO that has no reader fails at once with ENXIO instead of
    // blocking. O_CREAT with O_APPEND creates a missing file without truncating one that is
    // already there. The descriptor is closed straight away, since this only proves that appending
    // works.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    error = option + " cannot append to '" + path + "': " + std::strerror(errno);
    return false;
}

// The options after parsing; "" in error when every one is good.
StartOptions ReadStart(const QCommandLineParser& parser, std::string& error) {
    StartOptions start;
    // The && chain stops at the first refused option, so error holds exactly one complaint.
    const bool good = ReadOption(parser, "-b/--baudrate", "baudrate", kRateAccepts, ReadRate,
                                 start.baudRate, error) &&
                      ReadOption(parser, "-d/--databits", "databits", kDataBitsAccepts,
                                 ReadDataBits, start.byteSize, error) &&
                      ReadOption(parser, "-p/--parity", "parity", kParityAccepts, ReadParity,
                                 start.parity, error) &&
                      ReadOption(parser, "-s/--stopbits", "stopbits", kStopBitsAccepts,
                                 ReadStopBits, start.stopBits, error);
    if (!good) return start;
    start.hex = parser.isSet(QStringLiteral("hex"));
    start.reconnect = parser.isSet(QStringLiteral("reconnect"));
    start.logFile = parser.value(QStringLiteral("log")).toStdString();
    start.traceFile = parser.value(QStringLiteral("trace")).toStdString();
    if (parser.isSet(QStringLiteral("log")) && !CheckRecordFile("--log", start.logFile, error))
        return start;
    if (parser.isSet(QStringLiteral("trace")) &&
        !CheckRecordFile("--trace", start.traceFile, error))
        return start;
    // Without --trace its value is "", and CanonicalOf("") gives "", which never equals the
    // canonical path of the log file that now exists.
    if (!start.logFile.empty() && CanonicalOf(start.logFile) == CanonicalOf(start.traceFile)) {
        error = "--trace names the same file as --log: '" + start.traceFile + "'";
        return start;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        error = "PORT is one port, and '" + positional.at(1).toStdString() + "' is one too many";
        return start;
    }
    if (positional.size() == 1) {
        const auto choice =
            ChoosePort(positional.constFirst().toStdString(), comm::CurrentPortMap(), CanonicalOf);
        if (const auto* complaint = std::get_if<std::string>(&choice)) {
            error = "PORT " + *complaint;
            return start;
        }
        const PortChoice& port = std::get<PortChoice>(choice);
        // The free COM number that ChoosePort picked is registered for the device path, so that
        // selecting COM<number> later leads to it.
        if (!port.runPath.empty())
            comm::AddRunPort("COM" + std::to_string(port.number), port.runPath);
        start.port = port.number;
        start.openAtStart = true;
    }
    return start;
}

}  // namespace

CommandLine AnswerCommandLine(int argc, char** argv) {
    // Without arguments nothing is parsed, so the window starts as it always did.
    if (argc < 2) return {};
    // The parser wants an application object; this one needs no display and
    // is gone before QApplication is made.
    int coreArgc = argc;
    // Destroyed on return, before Project1 makes its QApplication, since Qt allows one application
    // object at a time. coreArgc is a copy, so argc stays untouched.
    const QCoreApplication core(coreArgc, argv);
    const QString program = QFileInfo(QCoreApplication::arguments().constFirst()).fileName();
    const Complaint complain(program);

    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return {complain(parser.errorText().toStdString() + " See --help."), {}};
    // These requests are answered before any value is checked, so a bad value given next to --help
    // is not reported.
    if (parser.isSet(QStringLiteral("help"))) {
        Print(stdout, parser.helpText());
        return {0, {}};
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, parser.helpText() + QtOptionsHelp());
        return {0, {}};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        Print(stdout, program + QStringLiteral(" " QUILLMONT_VERSION "\n"));
        return {0, {}};
    }
    if (parser.isSet(QStringLiteral("list"))) return {PrintPortList(stdout, stderr), {}};
    std::string error;
    CommandLine answer{std::nullopt, ReadStart(parser, error)};
    if (!error.empty()) answer.exitCode = complain(error);
    return answer;
}

}  // namespace quill::app
