#include "calc/operations.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "calc/errors.h"
#include "calc/notice_texts.h"
#include "calc/number_text.h"

namespace quill::calc {

namespace {

// The exponent of "X ^ Y": text holds digits only (it passed the check with no "-"
// and no "."). Leading zeros are allowed; above 2147483647 is a conversion error.
std::int32_t ExponentFromText(std::string_view text) {
    const std::optional<std::int32_t> value = DigitsToInt32(text);
    if (!value) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return *value;
}

}  // namespace

namespace detail {

// acc := 1, then acc := acc * x, n times, each product rounded to a double.
// Bit-identical to the plain loop, but stops as soon as the rest is known:
//  - acc * x == acc (bit for bit): every further product is the same value
//    (x == 1, zeros with x >= +0, denormals that no longer change);
//  - acc * x == -acc (bit for bit): the values alternate, since rounding to
//    nearest is symmetric in sign (x == -1, zeros with a negative x).
double RepeatedProduct(double x, std::int32_t n) {
    double acc = 1.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double p = acc * x;
        if (std::isinf(p)) throw EOverflow();
        const auto pBits = std::bit_cast<std::uint64_t>(p);
        if (pBits == std::bit_cast<std::uint64_t>(acc)) return acc;
        if (pBits == std::bit_cast<std::uint64_t>(-acc)) {
            const std::int32_t remaining = n - i;  // products still to do, this one included
            return (remaining % 2 == 1) ? p : acc;
        }
        acc = p;
    }
    return acc;
}

}  // namespace detail

CalcOutcome Calculate(std::string_view sign, std::string_view text1, std::string_view text2) {
    if (sign != "+" && sign != "-" && sign != "*" && sign != "/") {
        throw std::invalid_argument("Calculate: unknown sign '" + std::string(sign) + "'");
    }
    if (text1.empty()) return ErrorNotice(kNoticeFirstMissing);
    if (text2.empty()) return ErrorNotice(kNoticeSecondMissing);
    if (!CheckNumberText(text1, true, 1)) return ErrorNotice(kNoticeBadFormat);
    if (!CheckNumberText(text2, true, 1)) return ErrorNotice(kNoticeBadFormat);

    const double a = TextToNumber(text1);
    const double b = TextToNumber(text2);

    double r = 0.0;
    switch (sign[0]) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        default:
            if (b == 0.0) return ErrorNotice(kNoticeZeroDivisor);
            r = a / b;
            break;
    }
    if (std::isinf(r)) throw EOverflow();
    return CalcOutcome::Result(NumberToText(r));
}

CalcOutcome CalculatePower(std::string_view text1, std::string_view text2) {
    if (text1.empty()) return ErrorNotice(kNoticeFirstMissing);
    if (text2.empty()) return ErrorNotice(kNoticeSecondMissing);
    if (text1 == "0") return ErrorNotice(kNoticeZeroOperand);
    if (text2 == "0") return ErrorNotice(kNoticeZeroOperand);
    if (!CheckNumberText(text1, true, 1)) return ErrorNotice(kNoticeBadFormat);
    if (!CheckNumberText(text2, false, 0)) return ErrorNotice(kNoticeBadFormat);

    const double x = TextToNumber(text1);
    const std::int32_t n = ExponentFromText(text2);
    return CalcOutcome::Result(NumberToText(detail::RepeatedProduct(x, n)));
}

}  // namespace quill::calc
