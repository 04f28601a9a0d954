#include "app/errors/error_report.h"

#include <QtGlobal>

namespace quill::app {
namespace {
ErrorReportFn& Hook() {
    static ErrorReportFn hook;
    return hook;
}
ErrorReportFn& Report() {
    static ErrorReportFn report;
    return report;
}
}  // namespace

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
    return message;
}

void ReportError(const QString& message) {
    const QString text = ErrorBoxText(message);
    if (Hook()) return Hook()(text);
    if (Report()) return Report()(text);
    // No window to show it in (a tool or a benchmark built without the
    // program's start): the error is still not lost.
    qCritical("%s", qUtf8Printable(text));
}

void SetErrorReport(ErrorReportFn report) { Report() = std::move(report); }

void SetErrorReportHook(ErrorReportFn hook) { Hook() = std::move(hook); }

}  // namespace quill::app
