/*
 * Converts between Qt text and GBK bytes through iconv, with one converter per direction opened on
 * first use and kept for the program's life. Convert feeds iconv through a 4096-byte buffer,
 * appending each chunk. A sequence that cannot be converted is replaced by a marker and skipped:
 * "?" and one whole UTF-8 character when encoding, U+FFFD and one byte when decoding.
 */
#include "app/text/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace quill::app {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

// One converter per direction, reset before each use; window thread only.
iconv_t Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("GBK converter unavailable");
    return cd;
}

// Converts all of in; on a sequence the target can't take, appends bad and
// skips skip(in) bytes.
template <typename Skip>
std::string Convert(iconv_t cd, std::string_view in, std::string_view bad, Skip skip) {
    // Clears any shift state left by the converter's previous use.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        // E2BIG only means the buffer filled, and the loop goes on. Any other error, an invalid or
        // incomplete sequence, gets the marker.
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        out.append(bad);
        // The clamp keeps a cut-off character at the end in range: a 3-byte lead with 2 bytes left
        // skips 2.
        const size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
        src += n;
        srcLeft -= n;
    }
    return out;
}

size_t Utf8Length(std::string_view s) {
    // The loop calls this only with bytes left, so s[0] exists. A stray continuation byte counts
    // as 1 and is skipped alone.
    const auto lead = static_cast<uint8_t>(s[0]);
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string EncodeGbk(const QString& text) {
    // If Open throws, the static is not initialised, and the next call tries again.
    static Converter cd(Open("GBK", "UTF-8"));
    const QByteArray utf8 = text.toUtf8();
    return Convert(static_cast<iconv_t>(cd.get()), std::string_view(utf8.data(), utf8.size()), "?",
                   Utf8Length);
}

QString DecodeGbk(std::span<const uint8_t> bytes) {
    static Converter cd(Open("UTF-8", "GBK"));
    const std::string utf8 =
        Convert(static_cast<iconv_t>(cd.get()),
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace quill::app
