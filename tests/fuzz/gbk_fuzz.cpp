// GBK decoding of received bytes and encoding of typed text: every byte
// accounted for, and encoded text always decodes cleanly.
#include <QString>

#include "app/text/gbk.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes as received: each bad byte shows as U+FFFD, which encodes as
    // "?", so encoding what was shown gives back as many bytes.
    const QString shown = app::DecodeGbk({data, size});
    const std::string again = app::EncodeGbk(shown);
    fuzz::Check(again.size() == size, "decoding keeps every byte", fuzz::AsText(data, size));

    // The same bytes as UTF-16 text typed in, lone surrogates included.
    const QString typed = QString::fromUtf16(reinterpret_cast<const char16_t*>(data),
                                             static_cast<qsizetype>(size / 2));
    const std::string gbk = app::EncodeGbk(typed);
    const QString decoded = app::DecodeGbk(Bytes(gbk));
    fuzz::Check(!decoded.contains(QChar(0xFFFD)), "encoded text decodes cleanly", gbk);
    fuzz::Check(app::EncodeGbk(decoded) == gbk, "encoding is stable", gbk);
    return 0;
}
