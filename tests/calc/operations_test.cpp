/*
 * Tests Calculate, which applies +, -, * or / to two operand texts, and CalculatePower. Each
 * returns an outcome that is either a printed result or a notice, or throws EConvertError or
 * EOverflow. The operand checks run in a fixed order, with each step covering both operands before
 * the next step begins: emptiness, then for power the exact text 0, then format, then conversion
 * of the first operand and then the second, then the zero divisor. Results are printed by
 * NumberToText, so its 15-digit rounding shows in the expected texts. RepeatedProduct, the power
 * loop, is checked bit for bit against a plain multiply loop.
 */
#include "calc/operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "test_util.h"

namespace quill::calc {
namespace {

using test::Bits;
using test::N;
using test::OneAndZeros;
using test::R;

struct CalcCase {
    // sign is the operator text. The power tables leave it empty, and their loops never pass it
    // on.
    std::string sign, text1, text2;
    CalcOutcome expected;
};

TEST(Calculate, Outcomes) {
    using namespace test;
    // The zero divisor is judged on the converted value, so 0.0, -0, -. and a text that underflows
    // to zero all give the notice. Multiplying by zero is not refused. A dividend that underflows
    // simply gives 0.
    const std::vector<CalcCase> cases = {
        {"+", "1.5", "2.25", R("3.75")},
        {"+", "0.1", "0.2", R("0.3")},
        {"/", "10", "4", R("2.5")},
        {"/", "1", "3", R("0.333333333333333")},
        {"/", "2", "3", R("0.666666666666667")},
        {"-", "5", "7", R("-2")},
        {"-", "7", "5", R("2")},  // first operand on the left
        {"*", "-0", "5", R("0")},
        {"+", ".", "5", R("5")},
        {"+", "-.", "-.", R("0")},
        {"*", "1234", "1", R("1234")},
        {"+", "1234", "1", R("1235")},
        {"*", "0.00001", "1", R("1E-5")},
        {"*", "1" + std::string(15, '0'), "1", R("1E15")},
        {"/", "0." + std::string(300, '0') + "1", OneAndZeros(100), R("0")},  // underflow
        // notices, in order of the steps
        {"+", "", "", N(kFirst)},
        {"+", "", "5", N(kFirst)},
        {"+", "abc", "", N(kSecond)},
        {"+", "5", "", N(kSecond)},
        {"+", "abc", "1-2", N(kFormat)},  // format before conversion
        {"+", "1.2.3", "1", N(kFormat)},
        {"+", "1", "1..2", N(kFormat)},
        {"-", "1 5", "1", N(kFormat)},
        {"*", "1e5", "1", N(kFormat)},
        {"+", "DEC=1234", "1", N(kFormat)},
        {"+", "1", "HEX=4D2", N(kFormat)},
        {"/", "7", "0", N(kZeroDiv)},
        {"/", "7", "0.0", N(kZeroDiv)},
        {"/", "7", "-0", N(kZeroDiv)},
        {"/", "0", "-.", N(kZeroDiv)},
        {"/", "7", "0." + std::string(400, '0') + "1", N(kZeroDiv)},  // underflows to 0
        {"*", "7", "0", R("0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Calculate(c.sign, c.text1, c.text2), c.expected)
            << "'" << c.text1 << "' " << c.sign << " '" << c.text2 << "'";
    }
}

TEST(Calculate, ConvertErrors) {
    struct Case {
        std::string text1, text2, message;
    };
    // These texts pass the character check but not the number grammar. The message quotes the
    // offending text, and when both operands are bad it names the first.
    const std::vector<Case> cases = {
        {"1-2", "1", "'1-2' is not a valid floating point value"},
        {"-", "1", "'-' is not a valid floating point value"},
        {"1", "5-", "'5-' is not a valid floating point value"},
        {"--5", "-", "'--5' is not a valid floating point value"},  // first operand first
        {"1", "--5", "'--5' is not a valid floating point value"},
    };
    // The same messages are expected for every operator.
    for (const std::string sign : {"+", "-", "*", "/"}) {
        for (const auto& c : cases) {
            try {
                Calculate(sign, c.text1, c.text2);
                ADD_FAILURE() << "no error for " << c.text1 << sign << c.text2;
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }
}

// Operands that are bad in two different ways: the step that comes first
// decides, the same for every sign.
TEST(Calculate, OperandChecksComeInOrderForEverySign) {
    using namespace test;
    const std::string huge = OneAndZeros(400);
    const std::string notANumber1 = "EConvertError '1-2' is not a valid floating point value";
    const std::string overflow = "EOverflow Floating point overflow";
    struct Case {
        std::string text1, text2, ending;
    };
    // huge is 1 followed by 400 zeros. It passes every text check and fails only on conversion, so
    // pairing it with a bad text shows which step runs first.
    const std::vector<Case> cases = {
        {"", "abc", "notice " + kFirst},      // emptiness before format
        {"", "1-2", "notice " + kFirst},      // and before conversion
        {"abc", "", "notice " + kSecond},     // both emptiness tests before any format test
        {"1-2", "", "notice " + kSecond},     // and before any conversion
        {"1-2", "abc", "notice " + kFormat},  // both format tests before any conversion
        {"-", "1 5", "notice " + kFormat},
        {huge, "abc", "notice " + kFormat},
        {"abc", "0", "notice " + kFormat},  // format before the zero divisor
        {"1-2", huge, notANumber1},         // the first operand is converted first
        {huge, "1-2", overflow},
        {"1-2", "0", notANumber1},  // conversion before the zero divisor
        {huge, "0", overflow},
        {"1-2", "-.", notANumber1},
    };
    for (const std::string sign : {"+", "-", "*", "/"}) {
        for (const auto& c : cases) {
            EXPECT_EQ(Ending([&] { return Calculate(sign, c.text1, c.text2); }), c.ending)
                << "'" << c.text1.substr(0, 20) << "' " << sign << " '" << c.text2.substr(0, 20)
                << "'";
        }
    }
}

// Overflow can come from converting either operand or from the operation itself. 1.7e308 + 1e308,
// -1e308 - 1e308, 1e308 * 10 and 1e308 / 0.1 all pass the largest double, which is about
// 1.797e308.
TEST(Calculate, Overflow) {
    const std::string huge = OneAndZeros(400);
    for (const std::string sign : {"+", "-", "*", "/"}) {
        EXPECT_THROW(Calculate(sign, huge, "1"), EOverflow) << sign;
        EXPECT_THROW(Calculate(sign, "1", huge), EOverflow) << sign;
    }
    const std::string e308 = OneAndZeros(308);
    EXPECT_THROW(Calculate("+", "17" + std::string(307, '0'), e308), EOverflow);
    EXPECT_THROW(Calculate("-", "-" + e308, e308), EOverflow);
    EXPECT_THROW(Calculate("*", e308, "10"), EOverflow);
    EXPECT_THROW(Calculate("/", e308, "0.1"), EOverflow);
    // substr(0, 308) drops the last zero, so this is 1e308 + 1e307 = 1.1e308, which stays finite.
    EXPECT_EQ(Calculate("+", e308, e308.substr(0, 308)), R("1.1E308"));
    try {
        Calculate("*", e308, e308);
        ADD_FAILURE();
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST(Calculate, LongOperands) {
    // The text is 1 + 10^-10001, which converts to exactly 1.0, so the product prints as 1 despite
    // the ten thousand digits.
    const std::string longText = "1." + std::string(10000, '0') + "1";
    EXPECT_EQ(Calculate("*", longText, longText), R("1"));
}

TEST(CalculatePower, Outcomes) {
    using namespace test;
    // The exponent must be plain digits; a minus sign or a dot gives the format notice. An
    // exponent of zero written with several zeros, as in 00 or 000, gives 1 whatever the base.
    // Only the exact text 0 gives the zero notice, so 00 and 0.0 as a base just give 0.
    const std::vector<CalcCase> cases = {
        {"", "2", "10", R("1024")},
        {"", "2", "00", R("1")},
        {"", "-7.5", "000", R("1")},
        {"", "0.0", "5", R("0")},
        {"", "00", "5", R("0")},
        {"", "-0", "3", R("0")},
        {"", "-2", "3", R("-8")},
        {"", "0.5", "2", R("0.25")},
        {"", "2", "1023", R("8.98846567431158E307")},
        {"", "10", "15", R("1E15")},
        {"", "0.1", "3", R("0.001")},
        // a product rounded at every step, not pow(): that gives ...3223559, ...5220142, ...404
        {"", "1.001", "1000", R("2.7169239322356")},
        {"", "1.2", "100", R("82817974.5220143")},
        {"", "2.5", "30", R("867361737988.403")},
        {"", "2", "-1", N(kFormat)},
        {"", "2", "1.0", N(kFormat)},
        {"", "1e2", "2", N(kFormat)},
        {"", "0", "5", N(kZero)},
        {"", "2", "0", N(kZero)},
        {"", "0", "0", N(kZero)},
        {"", "0", "abc", N(kZero)},  // the "0" test comes before the format test
        {"", "", "0", N(kFirst)},
        {"", "0", "", N(kSecond)},
        {"", "", "", N(kFirst)},
        // long loops that end early, with the result of the full loop
        {"", "0.5", "2147483647", R("0")},
        {"", "-0.5", "2147483647", R("0")},
        {"", "1", "2147483647", R("1")},
        {"", "-1", "2147483647", R("-1")},
        {"", "-1", "2147483646", R("1")},
        {"", "-1.", "0002147483646", R("1")},
        {"", "0.", "2147483647", R("0")},
        {"", "-.", "2147483647", R("0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalculatePower(c.text1, c.text2), c.expected)
            << "'" << c.text1 << "' ^ '" << c.text2 << "'";
    }
}

// Operands that are bad in two different ways: the step that comes first decides.
TEST(CalculatePower, OperandChecksComeInOrder) {
    using namespace test;
    const std::string huge = OneAndZeros(400);
    struct Case {
        std::string text1, text2, ending;
    };
    // Here the exact-0 texts are tested right after emptiness and before format, so any bad base
    // with an exponent of 0 gives the zero notice. An exponent past int32 raises only after the
    // base has converted, so an overflowing base wins over it.
    const std::vector<Case> cases = {
        {"", "0", "notice " + kFirst},   // emptiness before the "0" test
        {"", "-1", "notice " + kFirst},  // and before format
        {"0", "", "notice " + kSecond},  // both emptiness tests first
        {"abc", "", "notice " + kSecond},
        {"abc", "0", "notice " + kZero},  // both "0" tests before any format test
        {"0", "1.5", "notice " + kZero},
        {"1-2", "0", "notice " + kZero},  // and before conversion
        {huge, "0", "notice " + kZero},
        {"1-2", "-1", "notice " + kFormat},  // both format tests before any conversion
        {huge, "1.0", "notice " + kFormat},
        {"abc", "2147483648", "notice " + kFormat},
        {"1-2", "2147483648", "EConvertError '1-2' is not a valid floating point value"},
        {huge, "2147483648", "EOverflow Floating point overflow"},  // the base first
        {"-", "5", "EConvertError '-' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ending([&] { return CalculatePower(c.text1, c.text2); }), c.ending)
            << "'" << c.text1.substr(0, 20) << "' ^ '" << c.text2 << "'";
    }
}

TEST(CalculatePower, Errors) {
    EXPECT_THROW(CalculatePower("2", "1024"), EOverflow);
    EXPECT_THROW(CalculatePower("-2", "1025"), EOverflow);
    // 1.001 grows past the largest double long before two billion steps, and the product raises
    // EOverflow instead of returning infinity.
    EXPECT_THROW(CalculatePower("1.001", "2147483647"), EOverflow);
    EXPECT_THROW(CalculatePower(OneAndZeros(400), "1"), EOverflow);
    EXPECT_THROW(CalculatePower("1-2", "1"), EConvertError);
    // Each too-large exponent raises with the integer-value message, quoting the text as written,
    // leading zeros included.
    for (const std::string& text2 : std::vector<std::string>{
             "2147483648", "9999999999", "10000000000", "0002147483648", std::string(10000, '9')}) {
        try {
            CalculatePower("2", text2);
            ADD_FAILURE() << text2;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text2 + "' is not a valid integer value");
        }
    }
    // the base is converted before the exponent
    EXPECT_THROW(CalculatePower(OneAndZeros(400), "2147483648"), EOverflow);
}

// How fast they return is measured in bench/calc_bench.cpp. The values: a
// magnitude below 1 mostly ends in zero (2^-1075 rounds to +0), with the sign
// of an odd power; but 0.9 is 0.90000000000000002220... and stops at 5 x 2^-1074,
// since 5 x 2^-1074 x 0.9000...0222 = 4.5000...01 x 2^-1074 rounds back up to 5.
TEST(CalculatePower, BasesWithAFixedPointGiveTheirValue) {
    struct Case {
        const char* base;
        // This is the raw product of RepeatedProduct, whose sign of zero the printed text hides.
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"0.5", 0.0, "0"},
        {"-0.5", -0.0, "0"},
        {"1", 1.0, "1"},
        {"-1", -1.0, "-1"},
        {"0.0", 0.0, "0"},
        {"-0", -0.0, "0"},
        {"0.9", 2.5e-323, "2.47032822920623E-323"},
        {"-0.9", -2.5e-323, "-2.47032822920623E-323"},
        {"0.1", 0.0, "0"},
    };
    for (const Case& c : cases) {
        // Both the printed outcome and the raw product are checked, because printing turns -0 into
        // 0 and rounds the denormal to 15 digits.
        EXPECT_EQ(CalculatePower(c.base, "2147483647"), R(c.text)) << c.base;
        EXPECT_EQ(Bits(detail::RepeatedProduct(TextToNumber(c.base), 2147483647)), Bits(c.value))
            << c.base;
    }
}

// The shortcuts of RepeatedProduct give exactly the bits of the plain loop.
TEST(RepeatedProduct, BitIdenticalToPlainLoop) {
    // The bases cover magnitude 1, the zeros, values that fall to zero, values that stop at a
    // denormal, values that overflow, and the doubles just above and below 1, with both signs of
    // each.
    const std::vector<double> bases = {0.5,
                                       -0.5,
                                       1.0,
                                       -1.0,
                                       0.0,
                                       -0.0,
                                       0.9,
                                       -0.9,
                                       0.1,
                                       -0.1,
                                       2.0,
                                       -2.0,
                                       1.5,
                                       -1.5,
                                       0.75,
                                       -0.75,
                                       0.999,
                                       -0.999,
                                       1e-200,
                                       -1e-200,
                                       std::numeric_limits<double>::denorm_min(),
                                       -std::numeric_limits<double>::denorm_min(),
                                       1.0000000000000002,
                                       0.9999999999999999};
    for (const double x : bases) {
        double acc = 1.0;
        // n runs to 2100, enough for 2^1024 to overflow and for 0.5^1075 to reach zero. At n = 0
        // the product is left at 1, so the empty power is checked too.
        for (std::int32_t n = 0; n <= 2100; ++n) {
            if (n > 0) acc *= x;
            // Once the plain loop reaches infinity, RepeatedProduct must raise EOverflow, and the
            // loop stops at that power.
            if (std::isinf(acc)) {
                EXPECT_THROW(detail::RepeatedProduct(x, n), EOverflow) << x << "^" << n;
                break;
            }
            // ASSERT stops the test at the first mismatch instead of reporting every later power
            // of the same base.
            ASSERT_EQ(Bits(detail::RepeatedProduct(x, n)), Bits(acc)) << x << "^" << n;
        }
    }
}

}  // namespace
}  // namespace quill::calc
