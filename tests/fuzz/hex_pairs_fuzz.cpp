// The hex pairs of sending and of the sums over arbitrary GBK bytes: every
// pair converts, or a conversion error names the character and nothing is
// returned.
#include <algorithm>
#include <numeric>

#include "app/text/hex_text.h"
#include "calc/errors.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string gbk(fuzz::AsText(data, size));
    const std::string_view paired = std::string_view(gbk).substr(0, size / 2 * 2);
    const bool allHex = std::all_of(paired.begin(), paired.end(), IsHexDigit);
    std::vector<uint8_t> bytes;
    try {
        bytes = app::HexPairsToBytes(gbk);
    } catch (const calc::EConvertError& e) {
        const std::string_view message = e.what();
        fuzz::Check(!allHex, "hex digits convert", gbk);
        // what() ends at a NUL inside the quoted character.
        fuzz::Check(
            gbk.find('\0') != std::string::npos ||
                (message.starts_with('\'') && message.ends_with("' is not a valid integer value")),
            "names the character", message);
        bool sumFailed = false;
        try {
            app::HexPairSum(gbk);
        } catch (const calc::EConvertError&) {
            sumFailed = true;
        }
        fuzz::Check(sumFailed, "the sum fails alike", gbk);
        return 0;
    }
    fuzz::Check(allHex, "only hex digits convert", gbk);
    fuzz::Check(bytes.size() == size / 2, "one byte per pair");
    const QString hex = app::BytesToHex(bytes);
    fuzz::Check(
        hex == QString::fromLatin1(paired.data(), static_cast<qsizetype>(paired.size())).toUpper(),
        "pairs read back", gbk);
    fuzz::Check(app::HexPairSum(gbk) == std::accumulate(bytes.begin(), bytes.end(), int64_t{0}),
                "sum of the pairs", gbk);
    return 0;
}
