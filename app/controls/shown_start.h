// The start of a long line that draws, in an edit showing the line from its
// first character, every pixel the whole line draws there. Laying out and
// drawing only that start spares shaping the thousands of characters past
// the edit's right edge on every received block.
//
// Only plain text qualifies: Latin or common characters, left to right, no
// marks or format characters, so that a glyph neither moves nor changes
// with what follows it far off. An edit centres its line by the height of
// all of it, so the start also reaches the highest and the lowest glyph.
#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <memory>

namespace quill::app {

class ShownStart {
public:
    // The start of text that reaches well past width pixels in font, or text
    // itself when it is not plain or not that long.
    QString Of(const QString& text, const QFont& font, int width);

private:
    struct Glyph {
        bool known = false;
        bool plain = false;
        float top = 0, bottom = 0;  // relative to the baseline
    };
    using Page = std::array<Glyph, 256>;

    const Glyph& Of(QChar c);

    QFont font_;
    // Per UTF-16 code unit, a page of 256 made when first needed.
    std::array<std::unique_ptr<Page>, 256> pages_;
};

}  // namespace quill::app
