#include "app/program/project1.h"

#include <QApplication>
#include <QMessageBox>

#include "app/errors/error_report.h"
#include "app/program/command_line.h"
#include "app/window/form1.h"
#include "app/window/form2.h"

namespace quill::app {
namespace {

// The application's error report: a modal box titled with the application's
// name, over the active window.
void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

}  // namespace

int Project1(int argc, char** argv, WaveformFactory makeWaveform) {
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) return *exitCode;
    QApplication application(argc, argv);
    // The name on the task bar and the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("QUILLMONT"));
    SetErrorReport(ShowErrorBox);
    TForm2 form2;
    TForm1 form1(form2, makeWaveform());
    form1.show();
    return QApplication::exec();
}

}  // namespace quill::app
