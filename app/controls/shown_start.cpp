#include "app/controls/shown_start.h"

#include <QFontMetricsF>
#include <algorithm>

namespace quill::app {
namespace {

// A start long enough for most text at once, and how far past the edit it
// must reach so that nothing at the cut (a kerning pair, a ligature) comes
// near what is shown.
constexpr qsizetype kFirstTry = 96;
constexpr qreal kSlack = 48;

bool PlainDirection(QChar::Direction direction) {
    switch (direction) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
    }
}

bool PlainCategory(QChar::Category category) {
    switch (category) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return false;
        default:
            return true;
    }
}

}  // namespace

// The edit shows control characters (but the tab) and the separators as
// spaces; a tab's width depends on where it falls, so it is not plain.
const ShownStart::Glyph& ShownStart::Of(QChar c) {
    const char16_t unit = c.unicode();
    std::unique_ptr<Page>& page = pages_[unit >> 8];
    if (!page) page = std::make_unique<Page>();
    Glyph& glyph = (*page)[unit & 0xFF];
    if (glyph.known) return glyph;
    if ((unit < 0x20 && unit != u'\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
        c = QLatin1Char(' ');
    glyph.known = true;
    glyph.plain = (c.script() == QChar::Script_Common || c.script() == QChar::Script_Latin) &&
                  PlainCategory(c.category()) && PlainDirection(c.direction());
    const QRectF box = QFontMetricsF(font_).boundingRect(c);
    glyph.top = static_cast<float>(box.top());
    glyph.bottom = static_cast<float>(box.bottom());
    return glyph;
}

QString ShownStart::Of(const QString& text, const QFont& font, int width) {
    if (text.size() <= kFirstTry) return text;
    if (font != font_) {
        font_ = font;
        for (auto& page : pages_) page.reset();
    }
    float top = 0, bottom = 0;
    qsizetype highest = 0, lowest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Glyph& glyph = Of(text[i]);
        if (!glyph.plain) return text;
        if (i == 0 || glyph.top < top) {
            top = glyph.top;
            highest = i;
        }
        if (i == 0 || glyph.bottom > bottom) {
            bottom = glyph.bottom;
            lowest = i;
        }
    }
    const QFontMetricsF metrics(font_);
    for (qsizetype n = std::max(kFirstTry, std::max(highest, lowest) + 1); n < text.size();
         n *= 2) {
        QString start = text.left(n);
        if (metrics.horizontalAdvance(start) >= width + kSlack) return start;
    }
    return text;
}

}  // namespace quill::app
