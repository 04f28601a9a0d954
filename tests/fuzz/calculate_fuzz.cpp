// The two-operand operations and the running total on arbitrary texts: an
// outcome or one of the two calculator errors, nothing else.
// Input: one operation byte ('+', '-', '*', '/', '^' or 'S'), then the first
// text, a newline, and the second text (for 'S': the total to start from).
#include <bit>
#include <cmath>
#include <cstdint>

#include "calc/errors.h"
#include "calc/notice_texts.h"
#include "calc/number_text.h"
#include "calc/operations.h"
#include "calc/running_total.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

// A base near 1 takes one multiplication per unit of the exponent: up to
// 2^31 of them, seconds per input. Exponents past 10^6 are skipped to keep
// the run fast; larger ones up to 2147483647 only repeat the same loop, and
// those above it (refused at once) are still fed.
bool SlowExponent(std::string_view text) {
    if (text.empty() || !calc::CheckNumberText(text, false, 0)) return false;
    const size_t first = text.find_first_not_of('0');
    if (first == std::string_view::npos) return false;
    const std::string_view significant = text.substr(first);
    if (significant.size() > 10) return false;
    const int64_t value = std::stoll(std::string(significant));
    return value > 1'000'000 && value <= INT32_MAX;
}

void CheckOutcome(const calc::CalcOutcome& outcome) {
    if (outcome.IsResult()) {
        fuzz::Check(outcome.title.empty(), "result has no title");
        fuzz::Check(fuzz::IsGeneralFormat(outcome.text), "result format", outcome.text);
        fuzz::Check(outcome.text != "NAN" && outcome.text.find("INF") == std::string::npos,
                    "finite result", outcome.text);
        return;
    }
    fuzz::Check(outcome.title == calc::kErrorTitle, "notice title", outcome.title);
    const std::string& t = outcome.text;
    fuzz::Check(t == calc::kNoticeFirstMissing || t == calc::kNoticeSecondMissing ||
                    t == calc::kNoticeBadFormat || t == calc::kNoticeZeroDivisor ||
                    t == calc::kNoticeZeroOperand,
                "known notice", t);
}

void RunningTotal(std::string_view text, std::string_view start) {
    double total = 0;
    try {
        total = calc::TextToNumber(start);
    } catch (const std::exception&) {
    }
    const double before = total;
    try {
        const calc::CalcOutcome outcome = calc::AddToRunningTotal(text, total);
        CheckOutcome(outcome);
        if (outcome.IsResult()) {
            fuzz::Check(std::isfinite(total), "finite total");
            fuzz::Check(outcome.text == calc::NumberToText(total), "shows the total");
            return;
        }
    } catch (const calc::EConvertError&) {
    } catch (const calc::EOverflow&) {
    }
    fuzz::Check(std::bit_cast<uint64_t>(total) == std::bit_cast<uint64_t>(before),
                "total unchanged on a notice or error", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char op = static_cast<char>(data[0]);
    const std::string_view rest = fuzz::AsText(data + 1, size - 1);
    const size_t newline = rest.find('\n');
    const std::string_view text1 = rest.substr(0, newline);
    const std::string_view text2 =
        newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    if (op == 'S') {
        RunningTotal(text1, text2);
        return 0;
    }
    if (op != '+' && op != '-' && op != '*' && op != '/' && op != '^') return 0;
    if (op == '^' && SlowExponent(text2)) return 0;
    try {
        CheckOutcome(op == '^' ? calc::CalculatePower(text1, text2)
                               : calc::Calculate(std::string_view(&op, 1), text1, text2));
    } catch (const calc::EConvertError& e) {
        // what() ends at a NUL inside the quoted text.
        const std::string_view message = e.what();
        fuzz::Check(rest.find('\0') != std::string_view::npos ||
                        message.ends_with("' is not a valid floating point value") ||
                        message.ends_with("' is not a valid integer value"),
                    "convert message", message);
    } catch (const calc::EOverflow&) {
    }
    return 0;
}
