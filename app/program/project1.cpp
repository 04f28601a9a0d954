#include "app/project1.h"

#include <QApplication>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/form2.h"

namespace quill::app {

int Project1(int argc, char** argv, WaveformFactory makeWaveform) {
    if (const std::optional<int> exitCode = AnswerCommandLine(argc, argv)) return *exitCode;
    QApplication application(argc, argv);
    // The name on the task bar and the caption of the error box.
    QApplication::setApplicationName(QStringLiteral("QUILLMONT"));
    TForm2 form2;
    TForm1 form1(form2, makeWaveform());
    form1.show();
    return QApplication::exec();
}

}  // namespace quill::app
