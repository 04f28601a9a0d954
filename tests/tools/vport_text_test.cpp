/*
 * Checks TextLine by converting its bytes from GBK to UTF-8 with iconv and comparing the result
 * with the expected line. Also checks HexLine's spacing and upper-case digits on empty,
 * single-byte and multi-byte input.
 */
#include "tools/vport_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quill::vport {
namespace {

// The bytes decoded as GBK, given back in UTF-8; "" when they are not GBK.
std::string FromGbk(std::string in) {
    // Any failure, whether opening the converter or converting, gives an empty string, which never
    // equals an expected line. The test then fails instead of crashing.
    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    // A GBK byte pair becomes at most three UTF-8 bytes, and a single byte becomes one, so four
    // per input byte leaves room.
    std::string out(in.size() * 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size();
    size_t dstLeft = out.size();
    const size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    ::iconv_close(cd);
    // Both a failed call and unconsumed input count as not GBK.
    if (r == static_cast<size_t>(-1) || srcLeft != 0) return "";
    // Cuts off the unused tail that dstLeft counts.
    out.resize(out.size() - dstLeft);
    return out;
}

struct LineCase {
    std::uint64_t n;
    const char* utf8;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.n; }
};

class TextLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineTest, IsGbkForTheChineseLine) {
    EXPECT_EQ(FromGbk(TextLine(GetParam().n)), GetParam().utf8);
}

// 1234567 shows that the counter is printed as full decimal, with no width limit or grouping.
INSTANTIATE_TEST_SUITE_P(Lines, TextLineTest,
                         ::testing::Values(LineCase{1, "Quillmont 1 串口测试\r\n"},
                                           LineCase{1234567, "Quillmont 1234567 串口测试\r\n"}));

struct HexCase {
    std::vector<std::uint8_t> bytes;
    const char* hex;
    friend void PrintTo(const HexCase& c, std::ostream* os) { *os << '"' << c.hex << '"'; }
};

class HexLineTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexLineTest, Formats) { EXPECT_EQ(HexLine(GetParam().bytes), GetParam().hex); }

INSTANTIATE_TEST_SUITE_P(Hex, HexLineTest,
                         ::testing::Values(HexCase{{}, ""}, HexCase{{0x00}, "00"},
                                           HexCase{{0x41, 0x42, 0x0A, 0xFF}, "41 42 0A FF"},
                                           HexCase{{0xD6, 0xD0, 0xCE, 0xC4}, "D6 D0 CE C4"}));

}  // namespace
}  // namespace quill::vport
