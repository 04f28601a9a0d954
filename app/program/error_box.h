// The application's error report: a modal box titled with the application's
// name, over the active window.
#pragma once

#include <QString>

namespace quill::app {

void ShowErrorBox(const QString& text);

}  // namespace quill::app
