// Constants from the kernel's headers, as the driver reads them.
#include "comm/line_settings.h"

#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <functional>

namespace quill::comm {
namespace {

// HUPCL: the last close drops DTR and RTS.
constexpr uint32_t kBase = BOTHER | CLOCAL | CREAD | HUPCL;
// Every line: a break's NUL is dropped.
constexpr uint32_t kInput = IGNBRK;

// One mapping row: cflag is the whole expected control word, iflag is added to kInput, modem is
// the raised-and-lowered pair that ModemFromConfig must give, and vstart and vstop default to 17
// and 19 for rows that set no flow characters of their own.
struct MappingCase {
    const char* name;
    std::function<void(LineConfig&)> change;
    uint32_t cflag;
    uint32_t iflag;
    ModemBits modem;
    InputMode mode;
    uint8_t vstart = 17;
    uint8_t vstop = 19;
};

// The first set is raised and the second lowered, as the RtsDisable row {TIOCM_DTR, TIOCM_RTS}
// shows, so by default both lines come up and none is dropped.
const ModemBits kBothRaised{TIOCM_DTR | TIOCM_RTS, 0};

class LineMappingTest : public ::testing::TestWithParam<MappingCase> {};

// The whole TermiosBits is compared, so a stray bit anywhere fails. The rows also pin down lossy
// choices: 1.5 and 2 stop bits both give CSTOPB, CTS flow and RTS handshake both give CRTSCTS, and
// RTS toggle, DTR handshake and the DSR settings leave both lines raised with no termios bit.
TEST_P(LineMappingTest, MapsToTermiosModemAndInput) {
    const MappingCase& c = GetParam();
    LineConfig config;
    // A null change keeps the defaults, which the first row expects as 8 data bits, no parity and
    // one stop bit.
    if (c.change) c.change(config);

    TermiosBits expected;
    expected.cflag = c.cflag;
    expected.iflag = kInput | c.iflag;
    expected.vstart = c.vstart;
    expected.vstop = c.vstop;
    expected.ospeed = config.BaudRate;  // raw mode: no oflag, lflag; VMIN = VTIME = 0
    EXPECT_EQ(TermiosFromConfig(config), expected);
    EXPECT_EQ(ModemFromConfig(config), c.modem);

    const InputMode mode = InputModeFromConfig(config);
    EXPECT_EQ(mode.parmrk, c.mode.parmrk);
    EXPECT_EQ(mode.replaceOnError, c.mode.replaceOnError);
    EXPECT_EQ(mode.ignoreNull, c.mode.ignoreNull);
    if (mode.replaceOnError) {
        EXPECT_EQ(mode.replacedChar, c.mode.replacedChar);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, LineMappingTest, ::testing::Values(
    MappingCase{"Defaults_9600_8N1", nullptr, kBase | CS8, 0, kBothRaised, {}},
    MappingCase{"FiveBits", [](LineConfig& c) { c.ByteSize = TByteSize::_5; }, kBase | CS5, 0, kBothRaised, {}},
    MappingCase{"SixBits", [](LineConfig& c) { c.ByteSize = TByteSize::_6; }, kBase | CS6, 0, kBothRaised, {}},
    MappingCase{"SevenBits", [](LineConfig& c) { c.ByteSize = TByteSize::_7; }, kBase | CS7, 0, kBothRaised, {}},
    MappingCase{"Odd", [](LineConfig& c) { c.Parity = TParity::Odd; }, kBase | CS8 | PARENB | PARODD, 0, kBothRaised, {}},
    MappingCase{"Even", [](LineConfig& c) { c.Parity = TParity::Even; }, kBase | CS8 | PARENB, 0, kBothRaised, {}},
    MappingCase{"Mark", [](LineConfig& c) { c.Parity = TParity::Mark; }, kBase | CS8 | PARENB | PARODD | CMSPAR, 0, kBothRaised, {}},
    MappingCase{"Space", [](LineConfig& c) { c.Parity = TParity::Space; }, kBase | CS8 | PARENB | CMSPAR, 0, kBothRaised, {}},
    MappingCase{"OneAndHalfStop", [](LineConfig& c) { c.StopBits = TStopBits::_1_5; }, kBase | CS8 | CSTOPB, 0, kBothRaised, {}},
    MappingCase{"TwoStop", [](LineConfig& c) { c.StopBits = TStopBits::_2; }, kBase | CS8 | CSTOPB, 0, kBothRaised, {}},
    MappingCase{"CtsFlow", [](LineConfig& c) { c.Outx_CtsFlow = true; }, kBase | CS8 | CRTSCTS, 0, kBothRaised, {}},
    MappingCase{"RtsHandshake", [](LineConfig& c) { c.RtsControl = TRtsControl::RtsHandshake; }, kBase | CS8 | CRTSCTS, 0, kBothRaised, {}},
    MappingCase{"RtsDisable", [](LineConfig& c) { c.RtsControl = TRtsControl::RtsDisable; }, kBase | CS8, 0, {TIOCM_DTR, TIOCM_RTS}, {}},
    MappingCase{"RtsToggle", [](LineConfig& c) { c.RtsControl = TRtsControl::RtsTransmissionAvailable; }, kBase | CS8, 0, kBothRaised, {}},
    MappingCase{"DtrDisable", [](LineConfig& c) { c.DtrControl = TDtrControl::DtrDisable; }, kBase | CS8, 0, {TIOCM_RTS, TIOCM_DTR}, {}},
    MappingCase{"DtrHandshake", [](LineConfig& c) { c.DtrControl = TDtrControl::DtrHandshake; }, kBase | CS8, 0, kBothRaised, {}},
    MappingCase{"BothLinesDown", [](LineConfig& c) { c.DtrControl = TDtrControl::DtrDisable; c.RtsControl = TRtsControl::RtsDisable; }, kBase | CS8, 0, {0, TIOCM_DTR | TIOCM_RTS}, {}},
    MappingCase{"XonXoffBothWays", [](LineConfig& c) { c.Outx_XonXoffFlow = true; c.Inx_XonXoffFlow = true; c.XonChar = 'Q'; c.XoffChar = 'S'; }, kBase | CS8, IXON | IXOFF, kBothRaised, {}, 'Q', 'S'},
    MappingCase{"XoffOnlyInput", [](LineConfig& c) { c.Inx_XonXoffFlow = true; }, kBase | CS8, IXOFF, kBothRaised, {}},
    MappingCase{"ParityCheckMarks", [](LineConfig& c) { c.Parity = TParity::Even; c.ParityCheck = true; }, kBase | CS8 | PARENB, INPCK | PARMRK, kBothRaised, {.parmrk = true}},
    MappingCase{"ParityCheckReplaces", [](LineConfig& c) { c.ParityCheck = true; c.ReplaceWhenParityError = true; c.ReplacedChar = '?'; }, kBase | CS8, INPCK | PARMRK, kBothRaised, {.parmrk = true, .replaceOnError = true, .replacedChar = '?'}},
    MappingCase{"ReplaceWithoutCheckDoesNothing", [](LineConfig& c) { c.ReplaceWhenParityError = true; }, kBase | CS8, 0, kBothRaised, {}},
    MappingCase{"IgnoreNullIsTheReadersJob", [](LineConfig& c) { c.IgnoreNullChar = true; }, kBase | CS8, 0, kBothRaised, {.ignoreNull = true}},
    MappingCase{"NoLinuxCounterpart", [](LineConfig& c) { c.Outx_DsrFlow = true; c.DsrSensitivity = true; c.TxContinueOnXoff = false; c.XonLimit = 7; c.XoffLimit = 9; }, kBase | CS8, 0, kBothRaised, {}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(LineMapping, EveryListedRateIsExactAndInputFollowsOutput) {
    // Odd rates such as 5700 and 1024000 are mixed with standard ones. Each is expected as BOTHER
    // with the exact number in ospeed, never a table code, while CIBAUD and ispeed stay 0 so that
    // the input rate follows the output.
    for (const uint32_t rate : {75u, 110u, 134u, 300u, 5700u, 9600u, 11400u, 16550u, 22800u,
                                115200u, 250000u, 1024000u}) {
        SCOPED_TRACE(rate);
        LineConfig config;
        config.BaudRate = rate;
        const TermiosBits bits = TermiosFromConfig(config);
        EXPECT_EQ(bits.cflag & CBAUD, static_cast<uint32_t>(BOTHER));
        EXPECT_EQ(bits.cflag & CIBAUD, 0u);
        EXPECT_EQ(bits.ospeed, rate);
        EXPECT_EQ(bits.ispeed, 0u);
    }
}

// A driver that counts breaks also flags them; marked input keeps the line
// discipline looking at those flags.
TEST(LineMapping, ADriverThatCountsBreaksGetsMarkedInput) {
    // Both settings of ParityCheck are tried. With the break-counting argument true, IGNBRK and
    // PARMRK are always set together, INPCK follows ParityCheck alone, and MarksInput must report
    // the block as marked either way, whereas the mapping rows, which leave the argument out, get
    // PARMRK only with ParityCheck.
    for (const bool parityCheck : {false, true}) {
        LineConfig config;
        config.ParityCheck = parityCheck;
        const TermiosBits bits = TermiosFromConfig(config, true);
        EXPECT_EQ(bits.iflag & (IGNBRK | PARMRK), static_cast<uint32_t>(IGNBRK | PARMRK));
        EXPECT_EQ((bits.iflag & INPCK) != 0, parityCheck);
        EXPECT_TRUE(MarksInput(bits));
    }
}

// ask edits the requested LineConfig, driver edits the block as the driver would report it back,
// and taken is what LineTakenAsAsked must answer for that pair.
struct ReadBackCase {
    const char* name;
    std::function<void(LineConfig&)> ask;
    std::function<void(TermiosBits&)> driver;  // what it changes in the block
    bool taken;
};

class LineReadBackTest : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(LineReadBackTest, JudgesTheRateAndStopBitsOnly) {
    const ReadBackCase& c = GetParam();
    LineConfig config;
    if (c.ask) c.ask(config);
    TermiosBits actual = TermiosFromConfig(config);
    // The driver lambda then changes this block, so every row starts from a read-back that matches
    // the request.
    actual.ispeed = actual.ospeed;  // the kernel fills in the input speed
    if (c.driver) c.driver(actual);
    EXPECT_EQ(LineTakenAsAsked(config, actual), c.taken);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, LineReadBackTest, ::testing::Values(
    ReadBackCase{"AsAsked", nullptr, nullptr, true},
    ReadBackCase{"InputSpeedLeftAtZero", nullptr, [](TermiosBits& b) { b.ispeed = 0; }, true},
    ReadBackCase{"RateReplaced", [](LineConfig& c) { c.BaudRate = 250000; }, [](TermiosBits& b) { b.ospeed = b.ispeed = 9600; }, false},
    ReadBackCase{"InputRateReplaced", nullptr, [](TermiosBits& b) { b.ispeed = 38400; }, false},
    ReadBackCase{"TwoStopBitsDropped", [](LineConfig& c) { c.StopBits = TStopBits::_2; }, [](TermiosBits& b) { b.cflag &= ~CSTOPB; }, false},
    ReadBackCase{"StopBitAdded", nullptr, [](TermiosBits& b) { b.cflag |= CSTOPB; }, false},
    ReadBackCase{"OneAndHalfWithFiveBits", [](LineConfig& c) { c.ByteSize = TByteSize::_5; c.StopBits = TStopBits::_1_5; }, nullptr, true},
    ReadBackCase{"OneAndHalfWithSixBits", [](LineConfig& c) { c.ByteSize = TByteSize::_6; c.StopBits = TStopBits::_1_5; }, nullptr, false},
    ReadBackCase{"OneAndHalfWithEightBits", [](LineConfig& c) { c.StopBits = TStopBits::_1_5; }, nullptr, false},
    // What a pty does to any block: 8 bits, no parity.
    ReadBackCase{"FramingForcedLikeAPty", [](LineConfig& c) { c.ByteSize = TByteSize::_5; c.Parity = TParity::Odd; },
                 [](TermiosBits& b) { b.cflag = (b.cflag & ~(CSIZE | PARENB | PARODD)) | CS8; }, true}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace quill::comm
