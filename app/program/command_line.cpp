#include "app/program/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "quill_version.h"

namespace quill::app {
namespace {

// The options QGuiApplication and QApplication take themselves: accepted
// here so that they still reach Qt, and kept out of the help.
struct QtOption {
    const char* name;
    bool takesValue;
};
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

void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    // Without arguments nothing is parsed, so the window starts as it always did.
    if (argc < 2) return std::nullopt;
    // The parser wants an application object; this one needs no display and
    // is gone before QApplication is made.
    int coreArgc = argc;
    const QCoreApplication core(coreArgc, argv);
    const QString program = QFileInfo(QCoreApplication::arguments().constFirst()).fileName();

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Serial-port terminal with a calculator, a waveform chart of received "
                       "data and byte sums.\nRun without options to open the window."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const bool parsed = parser.parse(QCoreApplication::arguments());
    QString error = parser.errorText();
    if (parsed && !parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.")
                    .arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        Print(stderr, program + QStringLiteral(": ") + error + u'\n' + parser.helpText());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        QString qtOptions;
        for (const QtOption& qt : kQtOptions)
            qtOptions += QStringLiteral("  -%1%2\n")
                             .arg(QString::fromLatin1(qt.name),
                                  qt.takesValue ? QStringLiteral(" <value>") : QString());
        Print(stdout, parser.helpText() +
                          QStringLiteral("\nQt options, passed on to the window:\n") + qtOptions);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        Print(stdout, program + QStringLiteral(" " QUILLMONT_VERSION "\n"));
        return 0;
    }
    return std::nullopt;
}

}  // namespace quill::app
