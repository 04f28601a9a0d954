// Hexadecimal <-> decimal conversion of the result field.
#pragma once

#include <string_view>

#include "calc/outcome.h"

namespace quill::calc {

// Hexadecimal digits -> the decimal text of their value modulo 2^64, read as a
// signed 64-bit integer. Any other character (or an empty text) gives the
// format notice. Never throws.
CalcOutcome ConvertHexToDec(std::string_view text);

struct DecToHexOutcome {
    CalcOutcome outcome;
    bool tooLarge = false;
};

// Decimal digits -> upper-case hexadecimal text. A value above 2147483647 sets
// tooLarge and gives "FF" (255). Any other character (or an empty text) gives
// the format notice. Never throws.
DecToHexOutcome ConvertDecToHex(std::string_view text);

}  // namespace quill::calc
