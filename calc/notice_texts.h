// The notice texts and the title that the calculator functions return, in UTF-8.
#pragma once

#include "calc/outcome.h"

namespace quill::calc {

inline constexpr const char* kErrorTitle = "错误！";
inline constexpr const char* kNoticeFirstMissing = "你忘记输入第一个数了！";
inline constexpr const char* kNoticeSecondMissing = "你忘记输入第二个数了！";
inline constexpr const char* kNoticeBadFormat = "你输入数据格式不对！";
inline constexpr const char* kNoticeZeroDivisor = "倒数不能是0吧！";
inline constexpr const char* kNoticeZeroOperand = "你输入数据是0！";

// Every notice above goes out under the error title.
inline CalcOutcome ErrorNotice(const char* text) { return CalcOutcome::Notice(text, kErrorTitle); }

}  // namespace quill::calc
