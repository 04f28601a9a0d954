// The chart's face: DejaVu Sans, the sans serif it was drawn with, with the
// windows' CJK fallback.
#pragma once

#include <QFont>

namespace quill::app {

QFont ChartFont(int pixelHeight);

}  // namespace quill::app
