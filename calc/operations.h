// The five two-operand operations of the calculator.
#pragma once

#include <cstdint>
#include <string_view>

#include "calc/outcome.h"

namespace quill::calc {

// sign is "+", "-", "*" or "/" (any other sign throws std::invalid_argument).
// Throws EConvertError for a text off the grammar, EOverflow beyond a double.
CalcOutcome Calculate(std::string_view sign, std::string_view text1, std::string_view text2);

// text1 raised to the whole power text2, by repeated rounded multiplication.
// Also throws EConvertError("'<text2>' is not a valid integer value") for an
// exponent above 2147483647.
CalcOutcome CalculatePower(std::string_view text1, std::string_view text2);

namespace detail {
// acc := 1.0, then acc := acc * x, n times, each product rounded to a double;
// throws EOverflow at the first infinite product. Exposed for tests.
double RepeatedProduct(double x, std::int32_t n);
}  // namespace detail

}  // namespace quill::calc
