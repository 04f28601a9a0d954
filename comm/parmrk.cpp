#include "parmrk.h"

#include <cstring>

namespace quill::comm {

// With PARMRK the line discipline sends a data byte 0xFF as \377\377 and a
// byte received with a parity or framing error (or a break, as 0) as
// \377\0 X. A mark already begun is finished even after PARMRK is switched
// off, since the kernel escaped it before the switch.
size_t InputDecoder::Decode(std::span<const uint8_t> raw, const InputMode& mode, uint8_t* out) {
    if (raw.empty()) return 0;
    // The usual read: nothing to decode, and a byte-wise pass would cost
    // more than the read itself.
    if (state_ == State::Plain && !mode.ignoreNull &&
        (!mode.parmrk || std::memchr(raw.data(), 0xFF, raw.size()) == nullptr)) {
        std::memcpy(out, raw.data(), raw.size());
        return raw.size();
    }
    size_t n = 0;
    const auto emit = [&](uint8_t byte) {
        if (byte == 0 && mode.ignoreNull) return;
        out[n++] = byte;
    };
    for (const uint8_t byte : raw) {
        switch (state_) {
            case State::Plain:
                if (byte == 0xFF && mode.parmrk) {
                    state_ = State::Escape;
                } else {
                    emit(byte);
                }
                break;
            case State::Escape:
                if (byte == 0) {
                    state_ = State::Marked;
                } else {
                    // \377\377 is a data 0xFF. Anything else after \377 is
                    // not a mark the line discipline makes: keep that byte.
                    state_ = State::Plain;
                    emit(byte);
                }
                break;
            case State::Marked:
                state_ = State::Plain;
                emit(mode.replaceOnError ? mode.replacedChar : byte);
                break;
        }
    }
    return n;
}

}  // namespace quill::comm
