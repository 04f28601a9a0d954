#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "calc/number_text.h"

namespace quill::calc {

namespace {

constexpr int kRawDigits = 18;  // correctly rounded digits taken first
constexpr int kDigits = 15;     // significant digits shown

}  // namespace

std::string NumberToText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0.0) return "0";

    // d.ddddddddddddddddde[+-]xx: 18 significant digits, correctly rounded,
    // independent of the C locale.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::scientific, kRawDigits - 1);
    std::array<char, kRawDigits> raw{};
    raw[0] = buf[0];
    for (int k = 1; k < kRawDigits; ++k) raw[k] = buf[k + 1];  // skip the '.'
    const char* expText = buf.data() + kRawDigits + 2;         // after 'e'
    int exp10 = 0;
    std::from_chars(*expText == '+' ? expText + 1 : expText, res.ptr, exp10);

    // Magnitude = 0.d1d2... * 10^e.
    int e = exp10 + 1;

    // Cut to 15 digits, rounding half up on the 16th.
    std::string digits(raw.data(), kDigits);
    if (raw[kDigits] >= '5') {
        int k = kDigits - 1;
        while (k >= 0 && digits[k] == '9') {
            digits[k] = '0';
            --k;
        }
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';  // carry out of d1: 1 followed by zeros, dropped below
            ++e;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    out.reserve(32);
    if (value < 0) out.push_back('-');
    const auto count = static_cast<int>(digits.size());
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            out.append("0.").append(static_cast<std::size_t>(-e), '0').append(digits);
        } else if (count <= e) {
            out.append(digits).append(static_cast<std::size_t>(e - count), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(e))
                .append(".")
                .append(digits, static_cast<std::size_t>(e));
        }
    } else {
        out.push_back(digits[0]);
        if (count > 1) out.append(".").append(digits, 1);
        out.push_back('E');
        const int shown = e - 1;
        if (shown < 0) out.push_back('-');
        out.append(std::to_string(shown < 0 ? -shown : shown));
    }
    return out;
}

}  // namespace quill::calc
