// Breaks on the CH341. The component has no way to send a break, so this
// is the driver's own (TIOCSBRK/TIOCCBRK): it reads register pair 0x1805
// and writes it back with the break bit cleared, then set again. It shows
// the emulator is ready for the component's break once there is one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <vector>

#include "comm/unique_fd.h"
#include "tests/realdrv/ch341_fixture.h"

namespace quill::realdrv {
namespace {

using comm::testing::Eventually;

TEST_F(Ch341Test, TheDriversBreakReachesTheBreakRegister) {
    comm::UniqueFd fd(::open(comm.CommName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(fd) << comm.CommName();
    ASSERT_EQ(::ioctl(fd.get(), TIOCSBRK), 0);
    ASSERT_EQ(::ioctl(fd.get(), TIOCCBRK), 0);
    const std::vector<uint16_t> onThenOff{0xffff, 0};
    EXPECT_TRUE(Eventually([&] { return Device().Host().breaks == onThenOff; }));
}

}  // namespace
}  // namespace quill::realdrv
