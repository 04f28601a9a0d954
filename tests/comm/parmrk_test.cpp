/*
 * Checks that InputDecoder turns bytes read under parity marking back into plain data: a doubled
 * \377 becomes one, \377 \0 X gives X (or, with replaceOnError, the replacement byte), and NULs go
 * when ignoreNull is set. Each case feeds its reads through one decoder in turn, so a mark cut
 * between reads has to be finished from state the decoder keeps across Decode calls.
 */
#include "comm/parmrk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill::comm {
namespace {

using Bytes = std::string;  // holds \0 and \377 alike

// Decodes the reads in turn with one decoder, as the reader does.
Bytes DecodeReads(InputDecoder& decoder, const std::vector<Bytes>& reads, const InputMode& mode) {
    Bytes all;
    for (const Bytes& raw : reads) {
        // Output is sized to the input, since the decoder writes at most as many bytes as it
        // reads, as the check on n below expects.
        std::vector<uint8_t> out(raw.size());
        const auto* data = reinterpret_cast<const uint8_t*>(raw.data());
        const size_t n = decoder.Decode({data, raw.size()}, mode, out.data());
        EXPECT_LE(n, raw.size());
        all.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return all;
}

const InputMode kPlain{};
const InputMode kMarked{.parmrk = true};
// With replaceOnError a marked byte comes out as '?', while an escaped \377 \377 still gives \377
// (see MarkedByteReplaced).
const InputMode kReplacing{.parmrk = true, .replaceOnError = true, .replacedChar = '?'};
const InputMode kNoNulls{.ignoreNull = true};
const InputMode kMarkedNoNulls{.parmrk = true, .ignoreNull = true};

struct DecodeCase {
    const char* name;
    std::vector<Bytes> reads;
    InputMode mode;
    Bytes expected;
};

class InputDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(InputDecoderTest, Decodes) {
    InputDecoder decoder;
    EXPECT_EQ(DecodeReads(decoder, GetParam().reads, GetParam().mode), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, InputDecoderTest,
    ::testing::Values(
        DecodeCase{"UnmarkedPassesUntouched", {"a\377\0\377\r\n"s}, kPlain, "a\377\0\377\r\n"s},
        DecodeCase{"MarkedReadWithoutEscapes", {"a\0b"s, "c"s}, kMarked, "a\0bc"s},
        DecodeCase{"EscapedFF", {"a\377\377b"s}, kMarked, "a\377b"s},
        DecodeCase{"MarkedByteKept", {"a\377\0Xb"s}, kMarked, "aXb"s},
        DecodeCase{"MarkedFFKept", {"\377\0\377"s}, kMarked, "\377"s},
        DecodeCase{"MarkedByteReplaced", {"a\377\0Xb\377\377"s}, kReplacing, "a?b\377"s},
        DecodeCase{"MarkSplitAfterEscape", {"a\377"s, "\0Z"s, "b"s}, kMarked, "aZb"s},
        DecodeCase{"MarkSplitBeforeByte", {"a\377\0"s, "Zb"s}, kMarked, "aZb"s},
        DecodeCase{"EscapeSplit", {"\377"s, "\377"s}, kMarked, "\377"s},
        DecodeCase{"MarkAcrossThreeReads", {"\377"s, "\0"s, "Z"s}, kMarked, "Z"s},
        DecodeCase{"StrayEscapeKeepsNextByte", {"\377A"s}, kMarked, "A"s},
        DecodeCase{"NulsDropped", {"\0a\0\0b\0"s}, kNoNulls, "ab"s},
        DecodeCase{"MarkedBreakNulDropped", {"a\377\0\0b"s}, kMarkedNoNulls, "ab"s},
        DecodeCase{"OnlyNuls", {"\0\0"s}, kNoNulls, ""s}),
    [](const auto& row) { return std::string(row.param.name); });

// A mark begun under kMarked survives a switch to kPlain: the \0 Z that completes it is still
// taken as a mark, and only the later \377 passes through as is.
TEST(InputDecoder, MarkBegunBeforeModeChangeIsFinished) {
    InputDecoder decoder;
    EXPECT_EQ(DecodeReads(decoder, {"a\377"s}, kMarked), "a");
    EXPECT_EQ(DecodeReads(decoder, {"\0Zb\377"s}, kPlain), "Zb\377"s);
}

}  // namespace
}  // namespace quill::comm
