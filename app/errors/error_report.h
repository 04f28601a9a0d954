// The one boundary every handler runs through: an exception that escapes a
// handler ends that handler and goes to the application's error report
// instead of crossing Qt's event loop.
//
// The boundary sits below everything that runs handlers (the window, the
// bridge from the serial component, the frame pacing), so it holds no box of
// its own: the program installs the report that shows one (SetErrorReport),
// and a test may take the text instead (SetErrorReportHook).
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace quill::app {

using ErrorReportFn = std::function<void(const QString&)>;

// The message as the error box shows it: a full stop is appended when the
// last character sorts after ".".
QString ErrorBoxText(const QString& message);

// Hands the box text to the hook if one is set, else to the application's
// report; with neither, it goes to the log.
void ReportError(const QString& message);
// The application's report, set once at start (the error box).
void SetErrorReport(ErrorReportFn report);
// Takes the place of the application's report (nullptr restores it). The
// hook gets the box text.
void SetErrorReportHook(ErrorReportFn hook);

// Runs one handler; whatever it changed before an error stays changed.
template <typename F>
void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
}

}  // namespace quill::app
