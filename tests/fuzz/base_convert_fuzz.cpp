// Hexadecimal <-> decimal conversion: a result only for a text of digits of
// the base, and a value that survives the way back.
#include <algorithm>
#include <string>

#include "calc/base_convert.h"
#include "calc/notice_texts.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

// This is true only for a non-empty text made entirely of the given characters. An empty input
// therefore counts as bad and must get the format notice in both directions.
bool AllOf(std::string_view text, const char* digits) {
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// Drops leading zeros but keeps a single "0" for an all-zero text, so "00A" gives "A" and "000"
// gives "0". This is the form the converters must print.
std::string Significant(std::string_view text) {
    const size_t first = text.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(text.substr(first));
}

// A text that is not all digits of the base must give no result, only the bad-format text under
// the error title.
void CheckNotice(const calc::CalcOutcome& outcome) {
    fuzz::Check(!outcome.IsResult() && outcome.text == calc::kNoticeBadFormat &&
                    outcome.title == calc::kErrorTitle,
                "format notice", outcome.text);
}

void HexToDec(std::string_view text) {
    const calc::CalcOutcome outcome = calc::ConvertHexToDec(text);
    // Lower- and upper-case hex digits are both accepted as input.
    if (!AllOf(text, "0123456789abcdefABCDEF")) return CheckNotice(outcome);
    fuzz::Check(outcome.IsResult(), "hex digits convert", text);
    // Leading zeros are dropped first so the round trip can compare with printed digits.
    std::string upper = Significant(text);
    // Only 'a' to 'f' reach the first branch, because the text was checked to be hex and '0' to
    // '9' and 'A' to 'F' sort below 'a'.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });
    // Up to 2147483647 the way back gives the same digits.
    if (upper.size() < 8 || (upper.size() == 8 && upper[0] < '8')) {
        // "7FFFFFFF" (8 digits, first below '8') is checked. "80000000" is skipped, because its
        // decimal is above 2147483647 and would come back as the too-large "FF".
        const calc::DecToHexOutcome back = calc::ConvertDecToHex(outcome.text);
        // The way back must print upper case with no leading zeros, so "00ff" must return "FF".
        fuzz::Check(!back.tooLarge && back.outcome.text == upper, "hex round trip", text);
    }
}

void DecToHex(std::string_view text) {
    const calc::DecToHexOutcome outcome = calc::ConvertDecToHex(text);
    if (!AllOf(text, "0123456789")) return CheckNotice(outcome.outcome);
    fuzz::Check(outcome.outcome.IsResult(), "decimal digits convert", text);
    const std::string significant = Significant(text);
    // Ten-digit texts compare as strings in number order, so "2147483648" > "2147483647". Eleven
    // or more significant digits are always too large.
    const bool tooLarge =
        significant.size() > 10 || (significant.size() == 10 && significant > "2147483647");
    fuzz::Check(outcome.tooLarge == tooLarge, "too large exactly above 2147483647", text);
    if (tooLarge) return fuzz::Check(outcome.outcome.text == "FF", "too large gives FF", text);
    // The hex result read back as hex must give the input's digits without leading zeros.
    const calc::CalcOutcome back = calc::ConvertHexToDec(outcome.outcome.text);
    fuzz::Check(back.text == significant, "decimal round trip", text);
}

}  // namespace

// Every input runs in both directions, and most inputs fail at least one digit check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    HexToDec(text);
    DecToHex(text);
    return 0;
}
