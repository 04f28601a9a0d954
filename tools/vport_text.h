// Text the tool writes: the text mode's line and the hex of received bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quill::vport {

// Line n of the text mode, ASCII and Chinese, encoded in GBK as a Chinese
// Windows device would send it; ends in CR LF.
std::string TextLine(std::uint64_t n);

// "41 42 FF": upper-case pairs separated by one space.
std::string HexLine(std::span<const std::uint8_t> bytes);

}  // namespace quill::vport
