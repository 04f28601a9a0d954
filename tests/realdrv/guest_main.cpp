// The guest's test program: waits for both lines, then runs every test and
// checks that the whole run left no descriptor or thread behind.
#include <gtest/gtest.h>

#include <memory>

#include "tests/comm/testing_events.h"
#include "tests/comm/testing_process.h"
#include "tests/realdrv/guest_link.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

class GuestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(HostLink::Get().Do("hello")) << "no answer on the control line";
        for (const GuestPort* port : {&kUart, &kFtdi}) {
            ASSERT_TRUE(WaitForDevice(port->path)) << port->path << " never appeared";
        }
        start_ = comm::testing::CountsNow();
    }
    // Memory is compared in the unplug test, after a first round: the
    // allocator keeps what the first open takes. A joined thread can stay
    // listed for a moment while the kernel reaps it.
    void TearDown() override {
        EXPECT_TRUE(comm::testing::Eventually([&] {
            return comm::testing::NoneLeakedSince(start_);
        })) << "at the start: "
            << start_ << "; at the end: " << comm::testing::CountsNow();
    }

private:
    comm::testing::ProcessCounts start_;
};

}  // namespace
}  // namespace quill::realdrv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment.
    ::testing::AddGlobalTestEnvironment(
        std::make_unique<quill::realdrv::GuestEnvironment>().release());
    return RUN_ALL_TESTS();
}
