// Hexadecimal byte pairs in the data areas, read over their GBK bytes.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quill::app {

// (length div 2) bytes, high digit first; an odd last byte is ignored. A
// character that is no hexadecimal digit throws EConvertError naming it;
// nothing is returned then, so nothing half-converted can be sent.
std::vector<uint8_t> HexPairsToBytes(const std::string& gbk);

// The sum of the pair values, as the data-area sums take it.
int64_t HexPairSum(const std::string& gbk);

// Two upper-case digits per byte, no separator.
QString BytesToHex(std::span<const uint8_t> bytes);

}  // namespace quill::app
