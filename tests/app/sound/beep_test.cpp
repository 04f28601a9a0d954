#include "app/sound/beep.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/sound/bell_sound.h"

namespace quill::app {
namespace {

// What two beeps reach, in order, for each state of the sound path and the hook.
TEST(Beep, TriesTheSoundFirstAndTheXBellOnceForEachBeepTheSoundMissed) {
    struct Case {
        const char* name;
        bool sound_plays;
        bool hooked;
        std::vector<std::string> reached;
    } cases[] = {
        {"sound plays", true, false, {"sound", "sound"}},
        {"sound fails", false, false, {"sound", "x bell", "sound", "x bell"}},
        {"hook, sound would play", true, true, {"hook", "hook"}},
        {"hook, sound would fail", false, true, {"hook", "hook"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> reached;
        SetBellOutputs({[&] {
                            reached.push_back("sound");
                            return c.sound_plays;
                        },
                        [&] { reached.push_back("x bell"); }});
        if (c.hooked) SetBeepHook([&] { reached.push_back("hook"); });
        Beep();
        Beep();
        SetBeepHook(nullptr);
        SetBellOutputs({});
        EXPECT_EQ(reached, c.reached) << c.name;
    }
}

// CI has no sound server, and a desktop has one: point the real sound at a
// server that is not there, so the answer is the same on every machine.
TEST(BellSound, WithNoSoundServerReportsNoSound) {
    ASSERT_EQ(setenv("PULSE_SERVER", "unix:/nonexistent/quillmont-no-server", 1), 0);
    EXPECT_FALSE(PlayBellSound());
    EXPECT_FALSE(PlayBellSound());
}

}  // namespace
}  // namespace quill::app
