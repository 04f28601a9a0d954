/*
 * Adds one operand to the caller's running total and returns the new total's text, or a notice.
 */
#include "calc/running_total.h"

#include <cmath>

#include "calc/errors.h"
#include "calc/notice_texts.h"
#include "calc/number_text.h"

namespace quill::calc {

CalcOutcome AddToRunningTotal(std::string_view text, double& runningTotal) {
    if (text.empty()) return ErrorNotice(kNoticeFirstMissing);
    if (!CheckNumberText(text, true, 1)) return ErrorNotice(kNoticeBadFormat);

    const double v = TextToNumber(text);
    const double total = runningTotal + v;
    if (std::isinf(total)) throw EOverflow();
    // Stored only after the overflow check, so a throw leaves the total as it was.
    runningTotal = total;
    return CalcOutcome::Result(NumberToText(runningTotal));
}

}  // namespace quill::calc
