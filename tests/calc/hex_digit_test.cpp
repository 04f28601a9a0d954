/*
 * Tests the two single hex digit readers. HexDigitValue takes a one-character string and returns 0
 * to 15, or throws EConvertError with the integer-value message. HexDigitOrMinusOne takes a char
 * and returns -1 instead of throwing.
 */
#include "calc/hex_digit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/errors.h"

namespace quill::calc {
namespace {

TEST(HexDigitValue, Digits) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},  {"1", 1},  {"5", 5},  {"9", 9},  {"a", 10}, {"A", 10}, {"b", 11}, {"B", 11},
        {"c", 12}, {"C", 12}, {"d", 13}, {"D", 13}, {"e", 14}, {"E", 14}, {"f", 15}, {"F", 15},
    };
    for (const auto& [ch, value] : cases) EXPECT_EQ(HexDigitValue(ch), value) << ch;
}

TEST(HexDigitOrMinusOne, EveryByte) {
    const std::string lower = "0123456789abcdef";
    const std::string upper = "0123456789ABCDEF";
    // All 256 byte values are tried. The expected value comes from looking the byte up in the
    // lower-case digits and then the upper-case ones, so every byte outside 0-9, a-f and A-F must
    // give -1.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const size_t inLower = lower.find(c);
        const size_t inUpper = upper.find(c);
        const int expected = inLower != std::string::npos   ? static_cast<int>(inLower)
                             : inUpper != std::string::npos ? static_cast<int>(inUpper)
                                                            : -1;
        EXPECT_EQ(HexDigitOrMinusOne(c), expected) << b;
    }
}

TEST(HexDigitValue, OtherCharactersRaise) {
    // Multi-byte characters, two-digit strings and the empty string all raise, and the message
    // quotes the text exactly as given.
    for (const std::string ch : {"g", "G", "x", " ", "-", "+", "$", ".", "中", "Ａ", "12", ""}) {
        try {
            HexDigitValue(ch);
            ADD_FAILURE() << "no error for '" << ch << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + ch + "' is not a valid integer value");
        }
    }
    // A string holding one NUL byte cannot come from a literal in the list above, where it would
    // become an empty string, so it is built here with a length.
    EXPECT_THROW(HexDigitValue(std::string(1, '\0')), EConvertError);
}

}  // namespace
}  // namespace quill::calc
