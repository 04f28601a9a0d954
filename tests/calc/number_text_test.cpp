/*
 * Tests the number text layer. CheckNumberText is a character-level gate. DigitsToInt32 reads
 * plain digits into an optional int32. TextToNumber parses text into a double rounded once from
 * all its digits, and throws EConvertError on a bad shape and EOverflow when the value is past the
 * largest double. NumberToText prints a double with 15 significant digits and chooses fixed or E
 * form after rounding.
 */
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/errors.h"
#include "test_util.h"

namespace quill::calc {
namespace {

using test::Bits;
using test::OneAndZeros;

// ---- CheckNumberText --------------------------------------------------------

struct CheckCase {
    std::string text;
    // Only whether a minus may occur is given; where the minus sits is not part of this check.
    bool minusAllowed;
    // The most dots allowed. With 0, even 1.0 and 1.5 fail.
    int maxDots;
    bool passes;
};

TEST(CheckNumberText, Table) {
    // Only the characters and the count of dots matter, so -, 1-2, --5, 5- and the empty text pass
    // here and are left for TextToNumber to reject. Spaces, exponents, a plus sign, letters and
    // full-width digits fail.
    const std::vector<CheckCase> cases = {
        {"", true, 1, true},      {"", false, 0, true},      {"123", false, 0, true},
        {"1.5", true, 1, true},   {".", true, 1, true},      {"-", true, 1, true},
        {"1-2", true, 1, true},   {"--5", true, 1, true},    {"5-", true, 1, true},
        {"-.", true, 1, true},    {"1.2.3", true, 1, false}, {"1..2", true, 1, false},
        {"1 5", true, 1, false},  {" ", true, 1, false},     {"1e5", true, 1, false},
        {"+5", true, 1, false},   {"abc", true, 1, false},   {"DEC=1234", true, 1, false},
        {"５", true, 1, false},   {"中", true, 1, false},    {"-1", false, 0, false},
        {"1.0", false, 0, false}, {"007", false, 0, true},   {"1.5", true, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNumberText(c.text, c.minusAllowed, c.maxDots), c.passes)
            << "'" << c.text << "' minus=" << c.minusAllowed << " dots=" << c.maxDots;
    }
}

// ---- TextToNumber -----------------------------------------------------------

struct ValueCase {
    std::string text;
    double value;
};

// ---- DigitsToInt32 -----------------------------------------------------------

TEST(DigitsToInt32, Table) {
    // Empty text gives 0 and leading zeros do not count towards size. Any value past 2147483647
    // gives nullopt instead of wrapping, even a run of 400 nines.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
        {"", 0},
        {"0", 0},
        {"000", 0},
        {"7", 7},
        {"0010", 10},
        {"2147483647", 2147483647},
        {"00000000002147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"4294967296", std::nullopt},
        {"9999999999", std::nullopt},
        {"10000000000", std::nullopt},
        {std::string(400, '9'), std::nullopt},
    };
    for (const auto& [digits, value] : cases) EXPECT_EQ(DigitsToInt32(digits), value) << digits;
}

TEST(TextToNumber, Values) {
    // This is 0. followed by 323 zeros, so the next digit sits at 10^-324. A 5 there is 5e-324,
    // nearest to denorm_min, about 4.94e-324. A 2 is under half of that, about 2.47e-324, and so
    // rounds to zero.
    const std::string tiny = "0." + std::string(323, '0');  // 10^-324 scale
    // The long rows show that rounding happens once over every digit. One followed by ten thousand
    // threes still gives the double nearest 4/3, and the tie row needs its 3000 zeros and final 1
    // to leave the exact half and round up.
    const std::vector<ValueCase> cases = {
        {"0", 0.0},
        {"-0", -0.0},
        {".", 0.0},
        {"-.", -0.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"007", 7.0},
        {"-007.250", -7.25},
        {"0.1", 0.1},
        {"1.5", 1.5},
        {"1234567890123456789", 1234567890123456789.0},
        {OneAndZeros(308), 1e308},
        {"-" + OneAndZeros(308), -1e308},
        {tiny + "5", 4.9406564584124654e-324},        // rounds to the smallest denormal
        {tiny + "2", 0.0},                            // underflow to zero, no error
        {"-" + tiny + "2", -0.0},                     // keeps the sign
        {"0." + std::string(10000, '0') + "1", 0.0},  // long, tiny
        {"1." + std::string(10000, '3'), 4.0 / 3.0},  // 10,000 digits, rounded once
        {std::string(10000, '0') + "5", 5.0},         // leading zeros
        // 2^1024 - 2^970 - 1: just below the halfway point, rounds to the largest double
        {"17976931348623158079372897140530341507993413271003782693617377898044496829276475094"
         "66490179775872070963302864166928879109465555478519404026306574886715058206819089020"
         "00708383676273854845817711531764475730270069855571366959622842914819860834936475292"
         "719074168444365510704342711559699508093042880177904174497791",
         std::numeric_limits<double>::max()},
        // 1 + 2^-53 exactly: a tie, rounds to even (1); a digit further away rounds up
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203125" + std::string(3000, '0') + "1",
         1.0000000000000002},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(TextToNumber(c.text)), Bits(c.value)) << c.text.substr(0, 80);
    }
}

TEST(TextToNumber, GrammarErrors) {
    // Each text breaks the shape. There is a lone minus, a minus not in front, a second dot, a
    // space, a plus sign, an exponent or nothing at all. A lone dot and -. are accepted in the
    // values table, while a lone minus is not.
    for (const std::string text : {"", "-", "--5", "5-", "1-2", "-5-", "1.2.3", "..", "-.-", ".-",
                                   "1 5", "abc", "+5", "1e5", " 5", "5 "}) {
        try {
            TextToNumber(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
        }
    }
}

// The halfway text is one more than the largest-double row of the values table, so the overflow
// boundary lies between the two. OneAndZeros(309) is 1e309. All of these raise EOverflow, not
// EConvertError.
TEST(TextToNumber, Overflow) {
    // 2^1024 - 2^970: the halfway point above the largest double rounds to infinity.
    const std::string halfway =
        "17976931348623158079372897140530341507993413271003782693617377898044496829276475094"
        "66490179775872070963302864166928879109465555478519404026306574886715058206819089020"
        "00708383676273854845817711531764475730270069855571366959622842914819860834936475292"
        "719074168444365510704342711559699508093042880177904174497792";
    for (const std::string& text :
         {OneAndZeros(309), "-" + OneAndZeros(309), OneAndZeros(400), OneAndZeros(400) + ".5",
          halfway, std::string(10000, '9'),
          "-" + std::string(10000, '7') + "." + std::string(10000, '7')}) {
        try {
            TextToNumber(text);
            ADD_FAILURE() << "no overflow for " << text.substr(0, 40);
        } catch (const EOverflow& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

// ---- NumberToText -----------------------------------------------------------

struct TextCase {
    double value;
    std::string text;
};

// 15 significant digits are kept and trailing zeros are dropped. 0.1 + 0.2 is 0.30000000000000004
// and prints as 0.3, and 2/3 rounds its 15th digit up to 7.
TEST(NumberToText, ReferenceTable) {
    const std::vector<TextCase> cases = {
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666666666667"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-0.000015, "-1.5E-5"},
        {std::ldexp(1.0, 1023), "8.98846567431158E307"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

TEST(NumberToText, Rules) {
    // Fixed form is used when the decimal exponent after rounding is from -4 to 14. Outside that
    // range the digits are printed with E and a signed exponent without padding, as in 1E-100 or
    // 4.94065645841247E-324. Negative zero prints as 0.
    const std::vector<TextCase> cases = {
        // zeros
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.0, "-1"},
        {100.0, "100"},
        {12.5, "12.5"},
        {1.0 / 3.0, "0.333333333333333"},
        // carry out of d1 (9.999999999999996 is 9.99999999999999644..., 16th digit 6)
        {9.999999999999996, "10"},
        {-9.999999999999996, "-10"},
        {0.9999999999999996, "1"},
        {9.999999999999995, "9.99999999999999"},  // the double is 9.99999999999999467...
        // 18 digits first, then half up: 4.58919485902627499740... -> ...275 -> ...28
        {4.589194859026275, "4.58919485902628"},
        // 18 digits, not 17: ...74498 stays below the half, 17 digits (...7450) would not
        {3.067751799699745, "3.06775179969974"},           // 3.06775179969974498561...
        {15368389762.04995, "15368389762.0499"},           // 15368389762.0499496459...
        {-1.060830472558845e+20, "-1.06083047255884E20"},  // 106083047255884496896
        {9.451899793091155e-05, "9.45189979309115E-5"},    // 0.0000945189979309115496...
        // an exact half goes up, also from an even 15th digit (half-to-even would not)
        {1000000000000025.0, "1.00000000000003E15"},
        {12345678901234.25, "12345678901234.3"},
        {-12345678901234.25, "-12345678901234.3"},
        // fixed/scientific boundary at the top
        {999999999999999.4, "999999999999999"},
        {999999999999999.5, "1E15"},  // rounding carries e to 16
        {99999999999999.95, "100000000000000"},
        {1e14, "100000000000000"},
        {123456789012345.6, "123456789012346"},
        {1e16, "1E16"},
        {1.2345678901234567e19, "1.23456789012346E19"},
        {4503599627370497.0, "4.5035996273705E15"},
        // and at the bottom
        {0.001, "0.001"},
        {-0.0001, "-0.0001"},
        {0.00015, "0.00015"},
        {9.999999999999996e-05, "0.0001"},  // carry brings e from -4 to -3
        {9.999999999999994e-05, "9.99999999999999E-5"},
        {5e-05, "5E-5"},
        // extremes
        {1e100, "1E100"},
        {1e-100, "1E-100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {1234567890123.4568, "1234567890123.46"},
        {0.1234567890123456, "0.123456789012346"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

// Values that are not finite print as words instead of going through the digit rounding.
TEST(NumberToText, NonFinite) {
    EXPECT_EQ(NumberToText(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(NumberToText(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(NumberToText(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

}  // namespace
}  // namespace quill::calc
