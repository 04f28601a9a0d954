// The data areas are 8-bit strings in GBK (code page 936): a Chinese
// character typed into the send area counts as two bytes.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>

namespace quill::app {

// A character GBK cannot hold becomes "?", as the 8-bit code page does it.
std::string EncodeGbk(const QString& text);
// A byte that starts no valid GBK character shows as U+FFFD; nothing is
// dropped silently.
QString DecodeGbk(std::span<const uint8_t> bytes);

}  // namespace quill::app
