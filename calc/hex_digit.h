// The value of one character of a hexadecimal pair, shared by
// the serial window's hex sending and the data-area sums.
#pragma once

#include <string_view>

namespace quill::calc {

// "0".."9", "a".."f" and "A".."F" give 0..15; anything else gives -1.
constexpr int HexDigitOrMinusOne(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ch is one character (possibly a multi-byte UTF-8 character). "a".."f" and
// "A".."F" give 10..15, "0".."9" give 0..9; anything else throws
// EConvertError("'<ch>' is not a valid integer value").
int HexDigitValue(std::string_view ch);

}  // namespace quill::calc
