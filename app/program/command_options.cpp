/*
 * Declares the command line for the parser: the program's own options and PORT, plus Qt's
 * application options, registered but hidden. Because they are registered, parsing accepts them,
 * and they still reach QApplication through argv. QtOptionsHelp walks the same kQtOptions table
 * for --help-all, so the hidden options and their listed help come from one source.
 */
#include "app/program/command_options.h"

namespace quill::app {
namespace {

// The options QGuiApplication and QApplication take themselves: accepted
// here so that they still reach Qt, and kept out of the help.
struct QtOption {
    const char* name;
    bool takesValue;
};
// takesValue decides whether the parser consumes the next argument, so that in "-platform xcb" the
// xcb is the option's value and not a second positional PORT.
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"session", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

// An empty value name gives a flag that takes no value, as with --hex and --list.
QCommandLineOption Option(const QStringList& names, const QString& value, const QString& help) {
    QCommandLineOption option(names, help);
    if (!value.isEmpty()) option.setValueName(value);
    return option;
}

}  // namespace

void AddOptions(QCommandLineParser& parser) {
    // Qt's options are written with one dash and a whole word. In this mode -platform reads as one
    // long option rather than as a run of single letters, and -hex likewise means --hex.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Serial-port terminal with a calculator, a waveform chart of received data and byte "
        "sums.\nRun without options to open the window as always. With PORT, the port opens "
        "at start as if Open COM had been pressed; the options alone only set the lists."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("PORT"),
        QStringLiteral("COM1..COM48 (any case), or a device path (/dev/ttyUSB0, "
                       "/dev/serial/by-id/...)."),
        QStringLiteral("[PORT]"));
    parser.addOption(Option({"b", "baudrate"}, "RATE",
                            "Any positive rate; one not in the list is added at its end for "
                            "this run."));
    parser.addOption(Option({"d", "databits"}, "5|6|7|8", "Data bits."));
    parser.addOption(Option({"p", "parity"}, "none|even|odd|mark|space", "Parity."));
    parser.addOption(Option({"s", "stopbits"}, "1|1.5|2", "Stop bits."));
    parser.addOption(Option({"hex"}, {},
                            "Show received blocks in hex from the start (the display mode "
                            "\"COM-16\")."));
    parser.addOption(Option({"log"}, "FILE", "Append every received byte to FILE, raw."));
    parser.addOption(Option({"trace"}, "FILE",
                            "Append one timestamped line for every block sent or received and "
                            "every line event."));
    parser.addOption(
        Option({"reconnect"}, {}, "Reopen the port when its device comes back after a removal."));
    parser.addOption(Option({"l", "list"}, {},
                            "Print every COM name with its device, driver, by-id name and "
                            "state, then exit."));
    // Each Qt option is added under its bare name and hidden, so --help lists only the program's
    // own options.
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString QtOptionsHelp() {
    QString help = QStringLiteral("\nQt options, passed on to the window:\n");
    // Each line reads like "  -platform <value>" or "  -reverse".
    for (const QtOption& qt : kQtOptions)
        help += QStringLiteral("  -%1%2\n")
                    .arg(QString::fromLatin1(qt.name),
                         qt.takesValue ? QStringLiteral(" <value>") : QString());
    return help;
}

}  // namespace quill::app
