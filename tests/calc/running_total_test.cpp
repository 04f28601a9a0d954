/*
 * Tests AddToRunningTotal, which adds an operand text to a total passed by reference and returns
 * the printed new total or a notice. RunSequence carries one total through a list of steps. After
 * each step it checks the outcome and the stored total. The tests show that refused texts,
 * conversion errors and an overflowing sum all leave the total as it was.
 */
#include "calc/running_total.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/errors.h"
#include "test_util.h"

namespace quill::calc {
namespace {

using test::N;
using test::OneAndZeros;
using test::R;

enum class Raises { Nothing, Convert, Overflow };

struct Step {
    std::string text;
    CalcOutcome expected;  // ignored when the step raises
    Raises raises;
    // The total is compared exactly, so it is written with the same double arithmetic, as 0.1 +
    // 0.2 and not 0.3.
    double totalAfter;
};

void RunSequence(const std::vector<Step>& steps) {
    // The total starts at zero and is shared by every step, so each row depends on the rows before
    // it.
    double total = 0.0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " '" + s.text.substr(0, 20) + "'");
        switch (s.raises) {
            case Raises::Nothing:
                EXPECT_EQ(AddToRunningTotal(s.text, total), s.expected);
                break;
            case Raises::Convert:
                EXPECT_THROW(AddToRunningTotal(s.text, total), EConvertError);
                break;
            case Raises::Overflow:
                EXPECT_THROW(AddToRunningTotal(s.text, total), EOverflow);
                break;
        }
        EXPECT_EQ(total, s.totalAfter);
    }
}

TEST(RunningTotal, AddingMachine) {
    RunSequence({
        {"5", R("5"), Raises::Nothing, 5.0},
        {"2.5", R("7.5"), Raises::Nothing, 7.5},
        {"-7.5", R("0"), Raises::Nothing, 0.0},
        {"0.1", R("0.1"), Raises::Nothing, 0.1},
        {"0.2", R("0.3"), Raises::Nothing, 0.1 + 0.2},
        {"0", R("0.3"), Raises::Nothing, 0.1 + 0.2},
    });
}

TEST(RunningTotal, RefusalsLeaveTheTotal) {
    RunSequence({
        {"1", R("1"), Raises::Nothing, 1.0},
        {"", N(test::kFirst), Raises::Nothing, 1.0},
        {"abc", N(test::kFormat), Raises::Nothing, 1.0},
        {"1.2.3", N(test::kFormat), Raises::Nothing, 1.0},
        {"DEC=1234", N(test::kFormat), Raises::Nothing, 1.0},
        {"1-", {}, Raises::Convert, 1.0},
        {"-", {}, Raises::Convert, 1.0},
        {OneAndZeros(400), {}, Raises::Overflow, 1.0},
        {"1234", R("1235"), Raises::Nothing, 1235.0},
        {".", R("1235"), Raises::Nothing, 1235.0},
    });
}

// The second 1e308 would make 2e308, past the largest double. The total keeps 1e308, and the next
// step still brings it back to 0.
TEST(RunningTotal, OverflowOfTheTotal) {
    RunSequence({
        {OneAndZeros(308), R("1E308"), Raises::Nothing, 1e308},
        {OneAndZeros(308), {}, Raises::Overflow, 1e308},
        {"-" + OneAndZeros(308), R("0"), Raises::Nothing, 0.0},
    });
}

TEST(RunningTotal, ErrorMessages) {
    double total = 3.0;
    try {
        AddToRunningTotal("1-", total);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1-' is not a valid floating point value");
    }
    // 1.7e308 + 1.7e308 overflows. The check after the catch shows that the total is not left at
    // infinity.
    total = 1.7e308;
    try {
        AddToRunningTotal("17" + std::string(307, '0'), total);
        ADD_FAILURE();
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_EQ(total, 1.7e308);
}

}  // namespace
}  // namespace quill::calc
