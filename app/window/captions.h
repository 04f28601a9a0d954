// Captions that hold the window's state: the handlers compare them as well
// as show them, so each is written here once.
#pragma once

#include <QLatin1String>

namespace quill::app {

// Button6: the display mode. "COM-10" means characters; any other caption,
// the start caption "About" included, means hexadecimal.
inline constexpr QLatin1String kCharacterMode("COM-10");
inline constexpr QLatin1String kHexMode("COM-16");
inline constexpr QLatin1String kAbout("About");

// Button7: the direction of the next base conversion.
inline constexpr QLatin1String kHexToDec("16 -->10");
inline constexpr QLatin1String kDecToHex("10 -->16");

// Button13: the area the next sum adds up.
inline constexpr QLatin1String kSendSum("Send_Sum");
inline constexpr QLatin1String kReceiveSum("Receive_Sum");

}  // namespace quill::app
