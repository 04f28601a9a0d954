// A component open on the slave of a fresh pty, with its events recorded.
#pragma once

#include <functional>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm::testing {

struct PtyComm {
    // `configure` runs before the port is opened.
    explicit PtyComm(const std::function<void(TComm&)>& configure = {}) {
        comm.SetCommName(line.SlavePath());
        if (configure) configure(comm);
        comm.OpenPort();
    }

    PtyLine line;
    TComm comm;
    EventLog log{comm};
};

}  // namespace quill::comm::testing
