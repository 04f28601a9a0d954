/*
 * Gives the value of a one-character hex text; an empty text, a longer one or a multi-byte
 * character throws EConvertError.
 */
#include "calc/hex_digit.h"

#include <string>

#include "calc/errors.h"

namespace quill::calc {

int HexDigitValue(std::string_view ch) {
    if (ch.size() == 1) {
        if (const int value = HexDigitOrMinusOne(ch[0]); value >= 0) return value;
    }
    throw EConvertError("'" + std::string(ch) + "' is not a valid integer value");
}

}  // namespace quill::calc
