/*
 * Checks that a text has the shape of the calculator's general number format and rewrites an
 * exponent text in plain digits. IsGeneralFormat walks the text once from the left, taking each
 * run of digits through Digits and failing as soon as a required run is empty. WithoutExponent
 * splits the text at 'E', joins the mantissa's digits and places the point by the exponent.
 */
#include "tests/fuzz/fuzz_check.h"

namespace quill::fuzz {
namespace {

// Counts the consecutive decimal digits from position i. It gives 0 when i is at the end or on a
// non-digit, which the callers treat as a missing part.
size_t Digits(std::string_view text, size_t i) {
    size_t k = i;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    return k - i;
}

}  // namespace

bool IsGeneralFormat(std::string_view text) {
    // These special texts are taken whole, before the shape scan, which would reject them.
    if (text == "NAN" || text == "INF" || text == "-INF") return true;
    size_t i = text.starts_with('-') ? 1 : 0;
    const size_t whole = Digits(text, i);
    if (whole == 0) return false;
    i += whole;
    if (i < text.size() && text[i] == '.') {
        // A '.' needs at least one digit after it, so "1." fails here.
        const size_t fraction = Digits(text, ++i);
        if (fraction == 0) return false;
        i += fraction;
    }
    if (i < text.size() && text[i] == 'E') {
        // The exponent may be negative but never carries a '+'. "1E" and "1E-" fail because no
        // digits follow.
        if (++i < text.size() && text[i] == '-') ++i;
        const size_t exponent = Digits(text, i);
        if (exponent == 0) return false;
        i += exponent;
    }
    // Anything left over fails, so "1.5x" and "1E5E5" are rejected.
    return i == text.size();
}

// "d.dddE[-]x" -> the same value in plain digits, by moving the point.
std::string WithoutExponent(std::string_view text) {
    const size_t e = text.find('E');
    if (e == std::string_view::npos) return std::string(text);
    std::string sign;
    std::string_view mantissa = text.substr(0, e);
    if (mantissa.starts_with('-')) {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    // The mantissa without its point: "1.25" gives "125". A single digit such as "7" stays "7".
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2) digits.append(mantissa.substr(2));  // after the '.'
    const int shown = std::stoi(std::string(text.substr(e + 1)));
    if (shown >= 0) {
        // The point goes after exponent + 1 digits. "1.25E2" gives point 3 and "125", with no
        // point. "1.25E1" gives "12.5". "1E3" is padded with zeros to "1000".
        const size_t point = static_cast<size_t>(shown) + 1;
        if (digits.size() <= point) return sign + digits + std::string(point - digits.size(), '0');
        return sign + digits.substr(0, point) + "." + digits.substr(point);
    }
    // A negative exponent puts -shown - 1 zeros after "0.". For example, "1.25E-2" gives "0.0125".
    return sign + "0." + std::string(static_cast<size_t>(-shown - 1), '0') + digits;
}

}  // namespace quill::fuzz
