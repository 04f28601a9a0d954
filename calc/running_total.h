// The running total of the "Sum" button.
#pragma once

#include <string_view>

#include "calc/outcome.h"

namespace quill::calc {

// Adds the number in text to runningTotal and returns its text. On a notice or
// a raised error (EConvertError, EOverflow) runningTotal is left unchanged.
CalcOutcome AddToRunningTotal(std::string_view text, double& runningTotal);

}  // namespace quill::calc
