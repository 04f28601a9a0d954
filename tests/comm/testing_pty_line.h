// A pseudo-terminal pair standing in for a serial line: the component opens
// the slave by its path, the test plays the far end on the master.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/unique_fd.h"

namespace quill::comm::testing {

class PtyLine {
public:
    PtyLine();  // throws std::runtime_error when no pty can be had

    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_.get(); }
    // The far end goes away, as an unplugged adapter.
    void CloseMaster() { master_.reset(); }

    // Writes all bytes, waiting for room up to the deadline.
    bool Send(const std::vector<uint8_t>& data,
              std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads until `count` bytes have come or the deadline passes.
    std::vector<uint8_t> Receive(size_t count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when nothing arrives for the whole window: a check that
    // something does not happen has to watch for a while.
    bool QuietFor(std::chrono::milliseconds window);

private:
    UniqueFd master_;
    std::string slavePath_;
};

// A recognisable byte pattern: position i holds (from + i) modulo 251.
std::vector<uint8_t> Pattern(size_t size, size_t from = 0);

}  // namespace quill::comm::testing
