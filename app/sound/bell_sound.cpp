#include "app/sound/bell_sound.h"

#include <canberra.h>

#include <memory>

namespace quill::app {
namespace {

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using Context = std::unique_ptr<ca_context, ContextDeleter>;

// Only the pulse driver, which answers only when a sound server does
// (PulseAudio, or PipeWire's pulse server). Debian's ALSA driver would open a
// card directly, and GStreamer's automatic sink falls back to a silent one:
// both can report a bell nobody heard and so keep the X bell from sounding.
Context OpenContext() {
    ca_context* raw = nullptr;
    if (ca_context_create(&raw) != CA_SUCCESS) return nullptr;
    Context context(raw);
    if (ca_context_set_driver(raw, "pulse") != CA_SUCCESS) return nullptr;
    // Names the program in the sound settings' per-application list.
    ca_context_change_props(raw, CA_PROP_APPLICATION_NAME, "Quillmont",
                            CA_PROP_APPLICATION_ICON_NAME, "quillmont", nullptr);
    if (ca_context_open(raw) != CA_SUCCESS) return nullptr;
    return context;
}

}  // namespace

bool PlayBellSound() noexcept {
    // One context for the program's life; an open that failed is not tried
    // again, so a machine without a sound server pays for it once.
    static const Context context = OpenContext();
    if (!context) return false;
    // Kept in the server's sample cache, so later bells are one short request.
    return ca_context_play(context.get(), 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                           "Bell", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent",
                           nullptr) == CA_SUCCESS;
}

}  // namespace quill::app
