// A port thread ends before the body it runs goes, whichever way the thread
// object is dropped: there is no destructor left for a new body to forget.
#include "comm/port_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "comm/stop_event.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"

namespace quill::comm {
namespace {

struct Trace {
    std::atomic<bool> running{false};
    std::atomic<bool> goneWhileRunning{false};
    std::atomic<int> ran{0};
};

// Runs until the stop event, and tells on a destructor that comes too soon.
class WaitingBody final : public ThreadBody {
public:
    WaitingBody(const ThreadLinks& links, Trace& trace)
        : ThreadBody(links, Direction::Input), trace_(trace) {}
    ~WaitingBody() override {
        if (trace_.running) trace_.goneWhileRunning = true;
    }

private:
    Step Execute() override {
        trace_.running = true;
        ++trace_.ran;
        const Step end = Wait({}, std::nullopt);
        trace_.running = false;
        return end;
    }
    Trace& trace_;
};

struct Links {
    FakeDevice device;
    std::unique_ptr<StopEvent> stop = StopEvent::Create();
    NotifyQueue window;
    ThreadLinks links{device, *stop, window, 1};
};

TEST(PortThreadTest, DroppedWithoutWaitForJoinsBeforeItsBodyGoes) {
    struct Case {
        const char* name;
        bool resume;
        int ran;
    };
    for (const Case c : {Case{"running", true, 1}, Case{"held, never resumed", false, 0}}) {
        SCOPED_TRACE(c.name);
        Links l;
        ASSERT_TRUE(l.stop);
        Trace trace;
        {
            auto thread = std::make_unique<PortThread<WaitingBody>>(l.links, trace);
            thread->Create();
            if (c.resume) {
                thread->Resume();
                ASSERT_TRUE(testing::Eventually([&] { return trace.running.load(); }));
            }
            l.stop->Set();
        }  // dropped: no WaitFor
        EXPECT_FALSE(trace.goneWhileRunning);
        EXPECT_EQ(trace.ran, c.ran);
    }
}

}  // namespace
}  // namespace quill::comm
