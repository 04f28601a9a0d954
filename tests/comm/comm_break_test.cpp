// A break on the line is a line error, never a received byte.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_fake_line.h"

namespace quill::comm {
namespace {

using namespace testing;

// Each case sets the line up differently before opening, and a break must still reach the handlers
// only as one LineError carrying CE_BREAK, never as a received byte.
TEST(Break, ShowsAsTheBreakErrorOnly) {
    struct Case {
        const char* name;
        std::function<void(TComm&)> configure;
    };
    const std::vector<Case> cases = {
        {"plain line", nullptr},
        {"parity checked", [](TComm& c) { c.SetParityCheck(true); }},
        {"bad bytes replaced",
         [](TComm& c) {
             c.SetParityCheck(true);
             c.SetReplaceWhenParityError(true);
             c.SetReplacedChar('?');
         }},
        {"XON/XOFF", [](TComm& c) { c.SetInx_XonXoffFlow(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        // A null configure, as in the plain-line case, keeps the defaults.
        if (c.configure) c.configure(f.comm);
        f.OpenAndWaitForReader();
        f.device->ReceiveBreak();
        ASSERT_TRUE(f.PeerSend({0x43}));
        // The byte and the line event may arrive in either order, so the wait needs both before
        // the logs are compared.
        ASSERT_TRUE(PumpUntil(f.comm, [&] {
            return f.log.Received().back() == 0x43 && !f.log.LineEvents().empty();
        }));
        // The 0x42 is the byte already logged once OpenAndWaitForReader returns; the break adds
        // nothing between it and 0x43.
        EXPECT_EQ(f.log.Received(), (std::vector<uint8_t>{0x42, 0x43}));
        EXPECT_EQ(f.log.LineEvents(),
                  (std::vector<std::pair<EventKind, uint32_t>>{{EventKind::LineError, CE_BREAK}}));
    }
}

}  // namespace
}  // namespace quill::comm
