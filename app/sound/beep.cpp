/*
 * Picks where a beep goes: a set test hook replaces all of it. Otherwise the bell sound plays,
 * overridden or through libcanberra, and only when that did not play does the X bell override or
 * QApplication::beep sound.
 */
#include "app/sound/beep.h"

#include <QApplication>

#include "app/sound/bell_sound.h"

namespace quill::app {
namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
BellOutputs& Outputs() {
    static BellOutputs outputs;
    return outputs;
}
}  // namespace

void Beep() {
    if (Hook()) {
        Hook()();
        return;
    }
    const BellOutputs& outputs = Outputs();
    const bool played = outputs.sound ? outputs.sound() : PlayBellSound();
    if (played) return;
    if (outputs.x_bell) {
        outputs.x_bell();
    } else {
        QApplication::beep();
    }
}

void SetBeepHook(std::function<void()> hook) { Hook() = std::move(hook); }

void SetBellOutputs(BellOutputs outputs) { Outputs() = std::move(outputs); }

}  // namespace quill::app
