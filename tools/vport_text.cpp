/*
 * Formats the text mode's line and the hex dump of received bytes.
 */
#include "tools/vport_text.h"

namespace quill::vport {

std::string TextLine(std::uint64_t n) {
    // 串口测试 ("serial port test") in GBK.
    constexpr const char* kChinese = "\xB4\xAE\xBF\xDA\xB2\xE2\xCA\xD4";
    return "Quillmont " + std::to_string(n) + " " + kChinese + "\r\n";
}

std::string HexLine(std::span<const std::uint8_t> bytes) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        // A space goes before every byte but the first, so there is no trailing space and an empty
        // span gives an empty string.
        if (!line.empty()) line += ' ';
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
    }
    return line;
}

}  // namespace quill::vport
