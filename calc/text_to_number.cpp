#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "calc/errors.h"
#include "calc/number_text.h"

namespace quill::calc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    throw EConvertError(message);
}

}  // namespace

std::optional<std::int32_t> DigitsToInt32(std::string_view digits) {
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    const std::string_view significant = digits.substr(i);
    // More than 10 significant digits is too large, whatever they are; ten
    // or fewer cannot overflow 64 bits.
    if (significant.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : significant) value = value * 10 + (c - '0');
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

double TextToNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    const bool negative = n > 0 && text[0] == '-';
    if (negative) i = 1;

    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i])) ++i;
    const std::size_t intEnd = i;

    bool hasDot = false;
    std::size_t fracDigits = 0;
    if (i < n && text[i] == '.') {
        hasDot = true;
        ++i;
        const std::size_t fracBegin = i;
        while (i < n && IsDigit(text[i])) ++i;
        fracDigits = i - fracBegin;
    }
    if (i != n) ThrowNotFloat(text);  // a second sign, a second ".", any other character

    const bool hasDigits = intEnd > intBegin || fracDigits > 0;
    if (!hasDigits) {
        if (!hasDot) ThrowNotFloat(text);  // "" or "-"
        return negative ? -0.0 : 0.0;      // "." and "-."
    }

    // The text is now plain [digits][.digits]; std::from_chars is locale-independent,
    // correctly rounded and handles very long digit strings in linear time.
    const char* first = text.data() + intBegin;
    const char* last = text.data() + n;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Out of range is overflow when the integer part is not zero (the value is at
        // least 1) and underflow to zero otherwise.
        for (std::size_t k = intBegin; k < intEnd; ++k) {
            if (text[k] != '0') throw EOverflow();
        }
        value = 0.0;
    } else if (ec != std::errc() || ptr != last) {
        ThrowNotFloat(text);  // not expected after the grammar check above
    }
    return negative ? -value : value;
}

}  // namespace quill::calc
