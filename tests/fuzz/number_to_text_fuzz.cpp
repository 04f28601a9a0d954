// NumberToText against reading its text back: the general format, 15
// significant digits at most, and the value read back within them.
// Input: 'b' and eight bytes of a double's bit pattern (NaN and infinities
// included), or else a decimal text for TextToNumber.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

size_t SignificantDigits(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find('E'));
    size_t count = 0;
    bool leading = true;
    for (const char c : mantissa) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++count;
    }
    return count;
}

void RoundTrip(double value) {
    const std::string text = calc::NumberToText(value);
    fuzz::Check(fuzz::IsGeneralFormat(text), "general format", text);
    if (std::isnan(value)) return fuzz::Check(text == "NAN", "NaN text", text);
    if (std::isinf(value))
        return fuzz::Check(text == (value < 0 ? "-INF" : "INF"), "INF text", text);
    if (value == 0) return fuzz::Check(text == "0", "zero text", text);
    fuzz::Check(SignificantDigits(text) <= 15, "at most 15 significant digits", text);

    double back = 0;
    try {
        back = calc::TextToNumber(fuzz::WithoutExponent(text));
    } catch (const calc::EOverflow&) {
        // Rounded up to 15 digits, the largest doubles print above DBL_MAX.
        fuzz::Check(std::fabs(value) > 1.79769313486231e308, "only the top doubles overflow", text);
        return;
    }
    // Rounding to 15 digits moves a value by at most half a unit of the
    // 15th digit, 5e-15 of it; the 18-digit first step and reading back add
    // a little more.
    const double error = std::fabs(back - value);
    fuzz::Check(error <= 5.2e-15 * std::fabs(value) + std::numeric_limits<double>::denorm_min(),
                "read back within 15 significant digits", text);
    fuzz::Check(calc::NumberToText(back) == text, "the text read back prints the same", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 9 && data[0] == 'b') {
        uint64_t bits = 0;
        std::memcpy(&bits, data + 1, sizeof bits);
        RoundTrip(std::bit_cast<double>(bits));
        return 0;
    }
    try {
        RoundTrip(calc::TextToNumber(fuzz::AsText(data, size)));
    } catch (const calc::EConvertError&) {
    } catch (const calc::EOverflow&) {
    }
    return 0;
}
