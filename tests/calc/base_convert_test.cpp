/*
 * Checks the two base conversions against tables of input text and expected outcome.
 * ConvertHexToDec reads hex text as a 64-bit two's complement value taken modulo 2^64, so digits
 * before the last sixteen are dropped and a top bit of 1 gives a negative decimal. ConvertDecToHex
 * takes only plain decimal digits and, above 2147483647, sets tooLarge and gives FF. Anything
 * else, such as a sign, a dot, a prefix, a space, a full-width letter or empty text, gives the
 * format notice. The round-trip test shows that a negative decimal from the hex side cannot come
 * back.
 */
#include "calc/base_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace quill::calc {
namespace {

using test::N;
using test::R;

struct HexCase {
    std::string text;
    CalcOutcome expected;
};

TEST(ConvertHexToDec, Table) {
    // Two rows worked through: 1E15 read as hex is 1*4096 + 14*256 + 1*16 + 5 = 7701. The long
    // 123... row has 21 digits, and its last 16 are fourteen zeros and 2A, which is 42.
    const std::vector<HexCase> cases = {
        {"ff", R("255")},
        {"FF", R("255")},
        {"fF", R("255")},
        {"0", R("0")},
        {"000A", R("10")},
        {"abcdef", R("11259375")},
        {"FFFFFFFF", R("4294967295")},
        {"7FFFFFFFFFFFFFFF", R("9223372036854775807")},
        {"8000000000000000", R("-9223372036854775808")},
        {"FFFFFFFFFFFFFFFF", R("-1")},
        {"10000000000000000", R("0")},                   // wraps modulo 2^64
        {"123" + std::string(16, '0') + "2A", R("42")},  // only the last 16 digits count
        {std::string(10000, 'f'), R("-1")},
        {"1E15", R("7701")},  // a scientific result read as hex
        {"1G", N(test::kFormat)},
        {"1E-5", N(test::kFormat)},
        {"-1", N(test::kFormat)},
        {"12.5", N(test::kFormat)},
        {"0x10", N(test::kFormat)},
        {" 1", N(test::kFormat)},
        {"Send Data By COM-16", N(test::kFormat)},
        {"Ａ", N(test::kFormat)},
        {"", N(test::kFormat)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertHexToDec(c.text), c.expected) << "'" << c.text.substr(0, 40) << "'";
    }
}

struct DecCase {
    std::string text;
    CalcOutcome expected;
    // Checked on its own, because every too-large row expects the same FF outcome and only this
    // flag tells them apart from a real FF.
    bool tooLarge;
};

TEST(ConvertDecToHex, Table) {
    // The cut is the int32 maximum. 2147483647 converts, while 2147483648 already sets tooLarge.
    // Leading zeros do not count towards size, so 0002147483647 still converts.
    const std::vector<DecCase> cases = {
        {"255", R("FF"), false},
        {"0", R("0"), false},
        {"000", R("0"), false},
        {"000255", R("FF"), false},
        {"10", R("A"), false},
        {"11259375", R("ABCDEF"), false},
        {"2147483647", R("7FFFFFFF"), false},
        {"0002147483647", R("7FFFFFFF"), false},
        {"2147483648", R("FF"), true},
        {"4294967295", R("FF"), true},
        {"9999999999", R("FF"), true},
        {"10000000000", R("FF"), true},
        {std::string(10000, '9'), R("FF"), true},
        {"-1", N(test::kFormat), false},
        {"12.5", N(test::kFormat), false},
        {"1E15", N(test::kFormat), false},
        {"ff", N(test::kFormat), false},
        {" 1", N(test::kFormat), false},
        {"", N(test::kFormat), false},
    };
    for (const auto& c : cases) {
        const DecToHexOutcome got = ConvertDecToHex(c.text);
        EXPECT_EQ(got.outcome, c.expected) << "'" << c.text.substr(0, 40) << "'";
        EXPECT_EQ(got.tooLarge, c.tooLarge) << "'" << c.text.substr(0, 40) << "'";
    }
}

TEST(BaseConvert, RoundTrips) {
    EXPECT_EQ(ConvertHexToDec("ff"), R("255"));
    EXPECT_EQ(ConvertDecToHex("255").outcome, R("FF"));
    EXPECT_EQ(ConvertHexToDec("FFFFFFFF"), R("4294967295"));
    const auto back = ConvertDecToHex("4294967295");
    EXPECT_TRUE(back.tooLarge);
    EXPECT_EQ(back.outcome, R("FF"));
    // FFFFFFFFFFFFFFFF reads as -1, and the decimal side refuses a minus sign, so this round trip
    // ends in the format notice.
    EXPECT_EQ(ConvertDecToHex(ConvertHexToDec("FFFFFFFFFFFFFFFF").text).outcome, N(test::kFormat));
}

}  // namespace
}  // namespace quill::calc
