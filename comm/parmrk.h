// Turns the raw input of the line discipline into the bytes the owner
// receives: PARMRK marks decoded, NULs dropped when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "port_device.h"

namespace quill::comm {

class InputDecoder {
public:
    // out has room for raw.size() bytes; returns the bytes written. A mark
    // cut off at the end of raw is completed by the next call.
    // Each opening makes a decoder of its own, so none starts mid-mark.
    size_t Decode(std::span<const uint8_t> raw, const InputMode& mode, uint8_t* out);

private:
    enum class State { Plain, Escape, Marked };  // after nothing, \377, \377\0
    State state_ = State::Plain;
};

}  // namespace quill::comm
