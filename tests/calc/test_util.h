// Small helpers shared by the calculator tests.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "calc/errors.h"
#include "calc/outcome.h"

namespace quill::calc::test {

inline const std::string kTitle = "错误！";
inline const std::string kFirst = "你忘记输入第一个数了！";
inline const std::string kSecond = "你忘记输入第二个数了！";
inline const std::string kFormat = "你输入数据格式不对！";
inline const std::string kZeroDiv = "倒数不能是0吧！";
inline const std::string kZero = "你输入数据是0！";

inline CalcOutcome R(std::string text) { return CalcOutcome::Result(std::move(text)); }
inline CalcOutcome N(std::string text) { return CalcOutcome::Notice(std::move(text), kTitle); }

inline std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// How an operation ends, as one text to compare: its result, its notice or
// the error it raises.
inline std::string Ending(const std::function<CalcOutcome()>& run) {
    try {
        const CalcOutcome outcome = run();
        return (outcome.IsResult() ? "result " : "notice ") + outcome.text;
    } catch (const EConvertError& e) {
        return std::string("EConvertError ") + e.what();
    } catch (const EOverflow& e) {
        return std::string("EOverflow ") + e.what();
    }
}

// "1" followed by n zeros.
inline std::string OneAndZeros(std::size_t n) { return "1" + std::string(n, '0'); }

}  // namespace quill::calc::test
