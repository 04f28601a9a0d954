/*
 * Builds a pixel-sized sans serif font that lists DejaVu Sans first, then two CJK faces as
 * fallbacks.
 */
#include "app/chart/chart_font.h"

#include <QStringList>

namespace quill::app {

QFont ChartFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace quill::app
