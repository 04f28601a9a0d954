#include "calc/hex_digit.h"

#include <string>

#include "calc/errors.h"

namespace quill::calc {

int HexDigitValue(std::string_view ch) {
    if (ch.size() == 1) {
        const char c = ch[0];
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= '0' && c <= '9') return c - '0';
    }
    throw EConvertError("'" + std::string(ch) + "' is not a valid integer value");
}

}  // namespace quill::calc
