// The trace (--trace) of line events a device raises: a break from the far
// end of the emulated 16550 UART, through the 8250 driver, the component's
// line watch and the traffic record, to a line in the file.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/record/traffic_record.h"
#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_temp_dir.h"
#include "tests/realdrv/guest_link.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

using namespace comm::testing;
using comm::TComm;

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(UartTraceTest, ABreakFromTheFarEndIsTracedBetweenTheBlocksAroundIt) {
    TempDir dir;
    const std::filesystem::path path = dir.path() / "trace";
    std::vector<uint8_t> received;
    size_t errors = 0;
    {
        app::TrafficRecord record({"", path.string()}, [](const std::string&, const std::string&) {
            ADD_FAILURE() << "the trace failed";
        });
        TComm comm;
        comm.SetCommName(kUart.path);
        // As the window wires them with --trace.
        comm.OnReceiveData = [&](TComm&, const uint8_t* bytes, uint16_t count) {
            record.Received(bytes, count);
            received.insert(received.end(), bytes, bytes + count);
        };
        comm.OnReceiveError = [&](TComm&, uint32_t mask) {
            record.LineEvents(mask, 0);
            ++errors;
        };
        ASSERT_EQ(OpenFailure(comm), "");
        // A first byte shows the receiving thread runs, so it looked at the
        // counters before the break.
        ASSERT_TRUE(HostLink::Get().Do(std::string("send ") + kUart.end + " 1 99"));
        ASSERT_TRUE(PumpUntil(comm, [&] { return !received.empty(); }));
        ASSERT_TRUE(HostLink::Get().Do(std::string("break ") + kUart.end));
        ASSERT_TRUE(PumpUntil(comm, [&] { return errors > 0; }));
        ASSERT_TRUE(HostLink::Get().Do(std::string("send ") + kUart.end + " 1 100"));
        ASSERT_TRUE(PumpUntil(comm, [&] { return received.back() == 100; }));
        comm.ClosePort();
    }  // the record writes what it holds, then goes

    const std::regex time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )");
    std::vector<std::string> events;
    for (const std::string& line : Lines(path)) {
        ASSERT_TRUE(std::regex_search(line, time)) << line;
        events.push_back(line.substr(24));
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "RX 1 63");
    EXPECT_EQ(events.back(), "RX 1 64");
    const auto brk = std::find(events.begin(), events.end(), "-- break");
    EXPECT_NE(brk, events.end()) << ::testing::PrintToString(events);
}

}  // namespace
}  // namespace quill::realdrv
