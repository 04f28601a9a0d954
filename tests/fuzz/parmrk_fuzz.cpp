// The PARMRK decoder over arbitrary input cut into arbitrary reads: it stays
// within each read's room, and the cuts change nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "comm/parmrk.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

// Out gets exactly raw.size() bytes of room, so ASan sees any overrun.
std::vector<uint8_t> Decode(comm::InputDecoder& decoder, std::span<const uint8_t> raw,
                            const comm::InputMode& mode) {
    const auto out = std::make_unique<uint8_t[]>(raw.size());
    // The same decoder object is reused across the reads of the cut loop, so a sequence split by a
    // cut has to be finished by a later call.
    const size_t n = decoder.Decode(raw, mode, out.get());
    // Decoding may drop bytes but never adds any.
    fuzz::Check(n <= raw.size(), "no more out than in");
    return {out.get(), out.get() + n};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes are taken in order: the four mode settings, up to eight read sizes from 0 to 64, and
    // then everything left as the input.
    FuzzedDataProvider provider(data, size);
    comm::InputMode mode;
    mode.parmrk = provider.ConsumeBool();
    mode.replaceOnError = provider.ConsumeBool();
    mode.ignoreNull = provider.ConsumeBool();
    mode.replacedChar = provider.ConsumeIntegral<uint8_t>();
    std::vector<size_t> cuts;
    for (int k = provider.ConsumeIntegralInRange(0, 8); k > 0; --k)
        cuts.push_back(provider.ConsumeIntegralInRange<size_t>(0, 64));
    const std::vector<uint8_t> raw = provider.ConsumeRemainingBytes<uint8_t>();

    comm::InputDecoder whole;
    const std::vector<uint8_t> once = Decode(whole, raw, mode);

    comm::InputDecoder pieces;
    std::vector<uint8_t> joined;
    size_t at = 0;
    for (size_t cut : cuts) {
        // A cut is clamped to what remains. With 10 bytes left, a cut of 64 reads 10, and later
        // cuts read 0 bytes, which the decoder must also accept.
        const size_t n = std::min(cut, raw.size() - at);
        const auto part = Decode(pieces, std::span(raw).subspan(at, n), mode);
        joined.insert(joined.end(), part.begin(), part.end());
        at += n;
    }
    // The last call takes whatever the cuts left, possibly nothing, so all of raw is fed exactly
    // once.
    const auto rest = Decode(pieces, std::span(raw).subspan(at), mode);
    joined.insert(joined.end(), rest.begin(), rest.end());
    fuzz::Check(joined == once, "cutting the input changes nothing");

    // Without ignoreNull and without any 0xFF byte, the parmrk and replaceOnError settings must
    // leave the bytes alone.
    if (!mode.ignoreNull && std::find(raw.begin(), raw.end(), 0xFF) == raw.end())
        fuzz::Check(once == raw, "input without 0xFF passes unchanged");
    // With both parmrk and ignoreNull off, even 0xFF bytes pass through.
    if (!mode.parmrk && !mode.ignoreNull) fuzz::Check(once == raw, "plain input passes unchanged");
    return 0;
}
