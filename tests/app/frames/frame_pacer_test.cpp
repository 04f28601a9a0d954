// The display frame pacing: a lone block at once, a stream once per frame.
#include "app/frames/frame_pacer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

namespace quill::app {
namespace {

TEST(FramePacer, DrawsALoneRequestAtOnceAndTheRestOncePerFrame) {
    struct Case {
        int requests;
        int drawnAtOnce;
        bool waiting;
    } cases[] = {
        {1, 1, false}, {2, 1, true}, {50, 1, true},  // however many come within the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests);
        int drawn = 0;
        FramePacer pacer([&] { ++drawn; }, std::chrono::hours(1));
        for (int i = 0; i < c.requests; ++i) pacer.Request();
        EXPECT_EQ(drawn, c.drawnAtOnce);
        EXPECT_EQ(pacer.Pending(), c.waiting);
    }
}

TEST(FramePacer, AWaitingRequestIsDrawnWithTheLatestWhenTheFrameIsUp) {
    int latest = 0;
    int drawnValue = -1;
    FramePacer pacer([&] { drawnValue = latest; }, std::chrono::milliseconds(20));
    for (int i = 1; i <= 3; ++i) {
        latest = i;
        pacer.Request();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.Pending(); }, 5000));
    EXPECT_EQ(drawnValue, 3);
}

}  // namespace
}  // namespace quill::app
