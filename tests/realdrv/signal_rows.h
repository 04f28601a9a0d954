// Line-state reports an emulated chip raises, a table row at a time, and
// the component's events each must give.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/realdrv/gadget_fixture.h"

namespace quill::realdrv {

using LineEvents = std::vector<std::pair<comm::testing::EventKind, uint32_t>>;

inline constexpr auto kRingEvent =
    std::make_pair(comm::testing::EventKind::ModemChange, comm::MODEM_EVENT_RING);
inline constexpr auto kCarrierEvent =
    std::make_pair(comm::testing::EventKind::ModemChange, comm::MODEM_EVENT_CARRIER);
constexpr auto ErrorEvent(uint32_t bits) {
    return std::make_pair(comm::testing::EventKind::LineError, bits);
}

// One report and the events it must give.
struct SignalStep {
    gadget::DeviceSignals signals;
    LineEvents events;
};
struct SignalRow {
    const char* name;
    std::vector<SignalStep> steps;
};

inline void PrintTo(const SignalRow& row, std::ostream* out) { *out << row.name; }

// The rows of a driver that only shows the lines' levels (no edge counts),
// each change seen at the component's next look: ring, carrier, DSR, CTS
// and two lines at once; then `more`.
std::vector<SignalRow> LevelRows(std::vector<SignalRow> more = {});
// " error 4 modem 8" and the like, for the REALDRV-TABLE lines.
std::string DescribeEvents(const LineEvents& events);
std::string SignalRowName(const ::testing::TestParamInfo<SignalRow>& row);

template <class Chip>
class SignalTest : public GadgetTest<Chip>, public ::testing::WithParamInterface<SignalRow> {
protected:
    // Raises the row's reports, checks its events and that no report
    // became data, and prints the row as "REALDRV-TABLE `chip` ...".
    void RunRow(const char* chip);
};

}  // namespace quill::realdrv
