#include "app/window/own_look.h"

#include <QApplication>
#include <QStyleFactory>
#include <utility>

namespace quill::app {

namespace {

// Qt's light Fusion colours. Fusion's standardPalette() is no source: under
// a dark platform theme (gtk3 with a dark GTK theme) it turns dark too.
constexpr std::pair<QPalette::ColorRole, QRgb> kActive[] = {
    {QPalette::WindowText, 0x000000},    {QPalette::Button, 0xefefef},
    {QPalette::Light, 0xffffff},         {QPalette::Midlight, 0xcacaca},
    {QPalette::Dark, 0x9f9f9f},          {QPalette::Mid, 0xb8b8b8},
    {QPalette::Text, 0x000000},          {QPalette::BrightText, 0xffffff},
    {QPalette::ButtonText, 0x000000},    {QPalette::Base, 0xffffff},
    {QPalette::Window, 0xefefef},        {QPalette::Shadow, 0x767676},
    {QPalette::Highlight, 0x308cc6},     {QPalette::HighlightedText, 0xffffff},
    {QPalette::Link, 0x0000ff},          {QPalette::LinkVisited, 0xff00ff},
    {QPalette::AlternateBase, 0xf7f7f7}, {QPalette::ToolTipBase, 0xffffdc},
    {QPalette::ToolTipText, 0x000000},
};

constexpr std::pair<QPalette::ColorRole, QRgb> kDisabled[] = {
    {QPalette::WindowText, kDisabledText},
    {QPalette::Text, kDisabledText},
    {QPalette::ButtonText, kDisabledText},
    {QPalette::Dark, 0xbebebe},
    {QPalette::Base, 0xefefef},
    {QPalette::Shadow, 0xb1b1b1},
    {QPalette::Highlight, 0x919191},
};

}  // namespace

QPalette OwnPalette() {
    // Every role set in every group: a platform theme's palette fills only
    // the roles an application palette leaves unset.
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto& [role, rgb] : kActive) palette.setColor(group, role, QColor(rgb));
        palette.setColor(group, QPalette::NoRole, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    }
    for (const auto& [role, rgb] : kDisabled)
        palette.setColor(QPalette::Disabled, role, QColor(rgb));
    return palette;
}

void UseOwnLook(QApplication& application) {
    // Qt's own style, not the desktop's: Adwaita drops the lists' arrows and
    // cuts their text at the left.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // After the style: setting a style brings back the theme's palettes.
    application.setPalette(OwnPalette());
}

}  // namespace quill::app
