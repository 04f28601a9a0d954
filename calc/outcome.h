// The outcome of one calculator operation: a result text for Edit3, or a
// notice (text and title) for ShowNotice.
#pragma once

#include <string>
#include <utility>

namespace quill::calc {

struct CalcOutcome {
    enum class Kind { Result, Notice };

    Kind kind = Kind::Result;
    std::string text;   // the result text, or the notice text
    std::string title;  // the notice title; empty for a result

    static CalcOutcome Result(std::string t) { return {Kind::Result, std::move(t), {}}; }
    static CalcOutcome Notice(std::string t, std::string title) {
        return {Kind::Notice, std::move(t), std::move(title)};
    }

    bool IsResult() const { return kind == Kind::Result; }
    bool operator==(const CalcOutcome&) const = default;
};

}  // namespace quill::calc
