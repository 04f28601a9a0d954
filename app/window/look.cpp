#include "app/look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>

namespace quill::app {

QFont WindowFont(int pixelHeight) {
    QFont font;
    // FreeSans sets the Latin captions within a pixel or two of the widths the
    // fixed label boxes were drawn for; DejaVu Sans runs a tenth wider and cuts
    // them. "MS Sans Serif" is not asked for: where it exists on Linux it is a
    // single 13-pixel bitmap strike, which drags the CJK fallback up to 13 px
    // and pushes every full-width colon out of its box.
    font.setFamilies({QStringLiteral("FreeSans"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont ChartFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetColours(QWidget* widget, const QColor& base, const QColor& text) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Base, QPalette::Button}) palette.setColor(role, base);
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    widget->setPalette(palette);
}

namespace {

class FixedHeightItems : public QStyledItemDelegate {
public:
    FixedHeightItems(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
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

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SetupLabel(QLabel& label, const char* name, const QString& text, const QRect& bounds) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(text);
    label.setGeometry(bounds);
    label.setWordWrap(false);
}

}  // namespace quill::app
