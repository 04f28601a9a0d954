// Operand check and number <-> text conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::calc {

// True when every character is a digit "0".."9", a "." or (with minusAllowed)
// a "-", and there are at most maxDots "." characters. The empty text passes.
bool CheckNumberText(std::string_view text, bool minusAllowed, int maxDots);

// The value of a text of digits "0".."9" only (the caller has checked), leading
// zeros allowed; nullopt above 2147483647. The empty text gives 0.
std::optional<std::int32_t> DigitsToInt32(std::string_view digits);

// Converts by the grammar  "-"? digits ("." digits)?  (at least one digit or
// the "." after the sign), rounded to the nearest double. Locale-independent.
// Throws EConvertError("'<text>' is not a valid floating point value") for a
// text outside the grammar, EOverflow for a value beyond the range of a double.
// Values below the smallest denormal become a (signed) zero without error.
double TextToNumber(std::string_view text);

// The general format with 15 significant digits: fixed notation for decimal
// exponents e from -3 to 15 (magnitude = 0.d1d2.. * 10^e), otherwise
// d1[.d2..]E[-]x. Both zeros give "0". Locale-independent.
std::string NumberToText(double value);

}  // namespace quill::calc
