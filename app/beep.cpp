/*
 * Routes each beep to a settable hook, or to QApplication::beep() while none is set.
 */
#include "app/beep.h"

#include <QApplication>

namespace quill::app {
namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Beep() {
    // An empty std::function tests false.
    if (Hook()) {
        Hook()();
    } else {
        QApplication::beep();
    }
}

void SetBeepHook(std::function<void()> hook) { Hook() = std::move(hook); }

}  // namespace quill::app
