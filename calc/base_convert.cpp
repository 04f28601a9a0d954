/*
 * Converts the result field's text between hexadecimal and decimal; each function checks every
 * character first and returns the format notice, not an exception, for bad input.
 */
#include "calc/base_convert.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "calc/hex_digit.h"
#include "calc/notice_texts.h"
#include "calc/number_text.h"

namespace quill::calc {

CalcOutcome ConvertHexToDec(std::string_view text) {
    if (text.empty()) return ErrorNotice(kNoticeBadFormat);
    // Sum of digit * 16^(n-i) modulo 2^64, computed by Horner's rule (same value).
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitOrMinusOne(c);
        if (digit < 0) return ErrorNotice(kNoticeBadFormat);
        value = value * 16u + static_cast<std::uint64_t>(digit);
    }
    // The wrapped value is read as signed, so sixteen "F" digits give "-1" and "80000000" gives
    // "2147483648".
    return CalcOutcome::Result(std::to_string(static_cast<std::int64_t>(value)));
}

DecToHexOutcome ConvertDecToHex(std::string_view text) {
    if (text.empty()) return {ErrorNotice(kNoticeBadFormat), false};
    for (const char c : text) {
        if (c < '0' || c > '9') return {ErrorNotice(kNoticeBadFormat), false};
    }
    const std::optional<std::int32_t> parsed = DigitsToInt32(text);
    const bool tooLarge = !parsed;
    // A value past 2147483647, such as "3000000000", is replaced by 255, so the text becomes "FF"
    // with tooLarge set.
    const auto value = static_cast<std::uint64_t>(tooLarge ? 255 : *parsed);

    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, 16);
    std::string hex(buf, res.ptr);
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return {CalcOutcome::Result(std::move(hex)), tooLarge};
}

}  // namespace quill::calc
