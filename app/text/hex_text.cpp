/*
 * Turns data-area text, held as GBK bytes, into byte values read from pairs of hexadecimal digits,
 * adds those values up, and writes bytes back as upper-case hex text. HexPairSum sums what
 * HexPairsToBytes returns, and both read every digit through DigitAt. DigitAt passes an ASCII byte
 * straight to the digit parser, but for a non-ASCII byte it decodes the whole GBK character
 * holding it, so the parser's error names that character.
 */
#include "app/text/hex_text.h"

#include "app/text/gbk.h"
#include "calc/hex_digit.h"

namespace quill::app {
namespace {

// The value of the digit at byte i. A non-ASCII byte is named in the error
// by the GBK character it belongs to, as the user typed it.
int DigitAt(const std::string& gbk, size_t i) {
    const auto byte = static_cast<uint8_t>(gbk[i]);
    if (byte < 0x80) return calc::HexDigitValue(std::string_view(&gbk[i], 1));
    // A GBK trail byte can look like a lead byte, so character boundaries are found by walking
    // from the first byte.
    size_t start = 0;
    while (start < gbk.size()) {
        const size_t width =
            static_cast<uint8_t>(gbk[start]) >= 0x81 && start + 1 < gbk.size() ? 2 : 1;
        if (i < start + width) {
            const auto* p = reinterpret_cast<const uint8_t*>(gbk.data()) + start;
            return calc::HexDigitValue(DecodeGbk({p, width}).toStdString());
        }
        start += width;
    }
    return calc::HexDigitValue("?");
}

}  // namespace

std::vector<uint8_t> HexPairsToBytes(const std::string& gbk) {
    // An odd length drops the last byte: "ABC" yields one byte, and 'C' is never read.
    std::vector<uint8_t> bytes(gbk.size() / 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const int high = DigitAt(gbk, 2 * k);
        const int low = DigitAt(gbk, 2 * k + 1);
        // For "1F", high is 1 and low is 15, giving 1 * 16 + 15 = 31.
        bytes[k] = static_cast<uint8_t>(high * 16 + low);
    }
    return bytes;
}

int64_t HexPairSum(const std::string& gbk) {
    int64_t sum = 0;
    for (uint8_t byte : HexPairsToBytes(gbk)) sum += byte;
    return sum;
}

QString BytesToHex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text(static_cast<qsizetype>(bytes.size() * 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (uint8_t byte : bytes) {
        *out++ = QLatin1Char(kDigits[byte >> 4]);
        *out++ = QLatin1Char(kDigits[byte & 0xF]);
    }
    return text;
}

}  // namespace quill::app
