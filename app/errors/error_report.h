// The application's default error report and the one boundary every handler
// runs through: an exception that escapes a handler ends that handler, is
// shown in a modal error box, and never crosses Qt's event loop.
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace quill::app {

// The message as the error box shows it: a full stop is appended when the
// last character sorts after ".".
QString ErrorBoxText(const QString& message);

// Shows the error box (or hands the text to the test hook).
void ReportError(const QString& message);
// Replaces the error box (nullptr restores it). The hook gets the box text.
void SetErrorReportHook(std::function<void(const QString&)> hook);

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
