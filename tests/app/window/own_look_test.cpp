// The application's own palette is Qt's default light Fusion palette, whole:
// a platform theme fills in any role it leaves unset, and a dark theme turns
// Fusion's own standard palette dark (so it is compared here, offscreen,
// where no theme is).
#include "app/window/own_look.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace quill::app::testing {
namespace {

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

bool IsDisabledText(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return group == QPalette::Disabled &&
           (role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText);
}

TEST(OwnLook, IsQtsDefaultFusionPaletteSaveTheDisabledText) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette standard = fusion->standardPalette();
    const QPalette own = OwnPalette();
    for (auto group : kGroups) {
        for (int index = 0; index < QPalette::NColorRoles; ++index) {
            const auto role = static_cast<QPalette::ColorRole>(index);
            SCOPED_TRACE(::testing::Message() << "group " << group << ", role " << index);
            // To the 8 bits a pixel has: Qt derives some of its own by lighter().
            const QColor expected =
                IsDisabledText(group, role) ? QColor(kDisabledText) : standard.color(group, role);
            EXPECT_EQ(own.color(group, role).rgba(), expected.rgba());
        }
    }
}

TEST(OwnLook, SetsEveryRoleOfEveryGroup) {
    const QPalette own = OwnPalette();
    for (auto group : kGroups) {
        for (int index = 0; index < QPalette::NColorRoles; ++index) {
            const auto role = static_cast<QPalette::ColorRole>(index);
            EXPECT_TRUE(own.isBrushSet(group, role)) << "group " << group << ", role " << index;
        }
    }
}

}  // namespace
}  // namespace quill::app::testing
