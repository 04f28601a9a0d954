/*
 * Each settled port change looks for the armed device and emits DeviceBack with its path; the
 * identity stays until Cancel, so every later change looks again.
 */
#include "app/port/port_return.h"

#include <utility>

#include "app/errors/error_report.h"

namespace quill::app {

PortReturn::PortReturn(PortWatch& watch, QObject* parent) : QObject(parent) {
    connect(&watch, &PortWatch::PortsMayHaveChanged, this, [this] { Guarded([this] { Look(); }); });
}

void PortReturn::Arm(reconnect::DeviceIdentity identity) { identity_ = std::move(identity); }

void PortReturn::Look() {
    // Unarmed, changes are ignored.
    if (!identity_) return;
    // The ports directory follows the environment, as at the open.
    if (const std::optional<std::string> path = reconnect::FindDevice(*identity_))
        emit DeviceBack(QString::fromStdString(*path));
}

}  // namespace quill::app
