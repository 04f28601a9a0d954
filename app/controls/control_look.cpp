/*
 * Helpers for styling the classic controls: a pixel-sized font with CJK fallbacks, palette colours
 * for the background and text roles, and a delegate that gives every item in a combo box's list a
 * fixed height.
 */
#include "app/controls/control_look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>

namespace quill::app {

QFont FaceWithCjkFallback(const QString& latinFamily, int pixelHeight) {
    QFont font;
    font.setFamilies(
        {latinFamily, QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    // A pixel size rather than points, so the height does not depend on the screen's dpi.
    font.setPixelSize(pixelHeight);
    return font;
}

void SetColours(QWidget* widget, const QColor& base, const QColor& text) {
    QPalette palette = widget->palette();
    // Base fills edit fields and Button fills button faces, so both kinds of control get the
    // background.
    for (auto role : {QPalette::Base, QPalette::Button}) palette.setColor(role, base);
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    widget->setPalette(palette);
}

namespace {

class FixedHeightItems : public QStyledItemDelegate {
public:
    FixedHeightItems(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    // Keeps the width the default delegate asks for and replaces only the height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

}  // namespace

void SetListItemHeight(QComboBox& combo, int height) {
    // The combo box, its parent, owns the delegate; the view takes the list's colours.
    auto delegate = std::make_unique<FixedHeightItems>(height, &combo);
    combo.setItemDelegate(delegate.release());
    combo.view()->setPalette(combo.palette());
}

}  // namespace quill::app
