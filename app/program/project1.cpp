/*
 * Runs one program. The command line is answered first, without a display. Then the application,
 * the error report and both forms are set up, and the event loop runs.
 */
#include "app/program/project1.h"

#include <QApplication>

#include "app/errors/error_report.h"
#include "app/program/command_line.h"
#include "app/program/error_box.h"
#include "app/window/form1.h"
#include "app/window/form2.h"
#include "app/window/own_look.h"

namespace quill::app {

int Project1(int argc, char** argv, WaveformFactory makeWaveform) {
    const CommandLine commandLine = AnswerCommandLine(argc, argv);
    // --help, --version, --list or a bad argument end the program here, before QApplication needs
    // a display.
    if (commandLine.exitCode) return *commandLine.exitCode;
    QApplication application(argc, argv);
    // The name on the task bar and the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("QUILLMONT"));
    UseOwnLook(application);
    SetErrorReport(ShowErrorBox);
    // form2 is declared first, so it is destroyed after form1, which is built with it.
    TForm2 form2;
    TForm1 form1(form2, makeWaveform());
    form1.show();
    Guarded([&] { form1.Start(commandLine.start); });
    return QApplication::exec();
}

}  // namespace quill::app
