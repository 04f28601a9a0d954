#include "calc/base_convert.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "calc/notice_texts.h"

namespace quill::calc {

namespace {

CalcOutcome FormatNotice() {
    return CalcOutcome::Notice(kNoticeBadFormat, kErrorTitle);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CalcOutcome ConvertHexToDec(std::string_view text) {
    if (text.empty()) return FormatNotice();
    // Sum of digit * 16^(n-i) modulo 2^64, computed by Horner's rule (same value).
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) return FormatNotice();
        value = value * 16u + static_cast<std::uint64_t>(digit);
    }
    return CalcOutcome::Result(std::to_string(static_cast<std::int64_t>(value)));
}

DecToHexOutcome ConvertDecToHex(std::string_view text) {
    if (text.empty()) return {FormatNotice(), false};
    for (const char c : text) {
        if (c < '0' || c > '9') return {FormatNotice(), false};
    }
    std::size_t i = 0;
    while (i < text.size() && text[i] == '0') ++i;
    const std::string_view significant = text.substr(i);

    std::uint64_t value = 0;
    bool tooLarge = significant.size() > 10;
    for (std::size_t k = 0; !tooLarge && k < significant.size(); ++k) {
        value = value * 10 + static_cast<std::uint64_t>(significant[k] - '0');
        tooLarge = value > 2147483647u;
    }
    if (tooLarge) value = 255;

    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, 16);
    std::string hex(buf, res.ptr);
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return {CalcOutcome::Result(std::move(hex)), tooLarge};
}

}  // namespace quill::calc
