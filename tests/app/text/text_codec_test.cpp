// GBK data areas and hex pairs.
#include <gtest/gtest.h>

#include "app/text/gbk.h"
#include "app/text/hex_text.h"
#include "calc/errors.h"

namespace quill::app {
namespace {

// A view of the string's bytes, not a copy: it is valid only while s lives, here a case member or
// a temporary that lasts for the full expression.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Each case must round-trip both ways. A character with no GBK form encodes as "?", and
// undecodable bytes, a lone byte that starts no sequence or a lead byte cut off at the end, decode
// to U+FFFD.
TEST(Gbk, ChineseIsTwoBytesAndBadBytesAreVisible) {
    struct Case {
        const char* text;
        std::string gbk;
    } cases[] = {
        {"AB", "AB"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"谢谢！", "\xD0\xBB\xD0\xBB\xA3\xA1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeGbk(QString::fromUtf8(c.text)), c.gbk);
        EXPECT_EQ(DecodeGbk(Bytes(c.gbk)), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(EncodeGbk(QStringLiteral("a😀b")), "a?b");
    EXPECT_EQ(DecodeGbk(Bytes("A\xFF"
                              "B\xD6")),
              QStringLiteral("A\uFFFDB\uFFFD"));
}

// An odd trailing digit is dropped rather than failing, so "A" gives no bytes. Any other non-hex
// character throws EConvertError naming it, and because GBK input is decoded first, the message
// shows the decoded character.
TEST(HexText, PairsConvertWholeOrNotAtAll) {
    EXPECT_EQ(HexPairsToBytes("0A1bff"), (std::vector<uint8_t>{0x0A, 0x1B, 0xFF}));
    EXPECT_EQ(HexPairsToBytes("ABC"), (std::vector<uint8_t>{0xAB}));
    EXPECT_TRUE(HexPairsToBytes("A").empty());
    struct Bad {
        std::string gbk;
        const char* message;
    } bad[] = {
        {"0A 1B", "' ' is not a valid integer value"},
        {"$1", "'$' is not a valid integer value"},
        {"\xD6\xD0", "'中' is not a valid integer value"},
    };
    for (const Bad& b : bad) {
        try {
            HexPairsToBytes(b.gbk);
            ADD_FAILURE() << b.message;
        } catch (const calc::EConvertError& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
    // 0x01 + 0x02 + 0xFF = 1 + 2 + 255 = 258.
    EXPECT_EQ(HexPairSum("0102FF"), 258);
    const uint8_t block[] = {0x0A, 0xFF, 0x00};
    EXPECT_EQ(BytesToHex(block), QStringLiteral("0AFF00"));
}

}  // namespace
}  // namespace quill::app
