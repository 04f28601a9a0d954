/*
 * Turns option and PORT texts into values without Qt. Each Read function accepts only its listed
 * spellings. ChoosePort maps PORT to a COM number from a given port map and a canonical-path
 * function, so it works against whatever map and file view it is handed.
 */
#include "app/program/start_args.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "comm/port_names.h"

namespace quill::app {
namespace {

// The list's COM names: PORT takes no name the window cannot show.
constexpr int kListedPorts = 48;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

// At most ten digits keep the value below 10^10, so the uint64_t sum cannot overflow before the
// UINT32_MAX check. "115200" gives 115200, while "0", "+9600" and "4294967296" give nothing.
std::optional<uint32_t> ReadRate(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t rate = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        rate = rate * 10 + static_cast<uint64_t>(c - '0');
    }
    if (rate == 0 || rate > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(rate);
}

std::optional<comm::TByteSize> ReadDataBits(std::string_view text) {
    using comm::TByteSize;
    if (text == "5") return TByteSize::_5;
    if (text == "6") return TByteSize::_6;
    if (text == "7") return TByteSize::_7;
    if (text == "8") return TByteSize::_8;
    return std::nullopt;
}

std::optional<comm::TParity> ReadParity(std::string_view text) {
    using comm::TParity;
    // Only parity ignores case: "EVEN" and "even" both give Even.
    const std::string lower = Lower(text);
    if (lower == "none") return TParity::None;
    if (lower == "even") return TParity::Even;
    if (lower == "odd") return TParity::Odd;
    if (lower == "mark") return TParity::Mark;
    if (lower == "space") return TParity::Space;
    return std::nullopt;
}

std::optional<comm::TStopBits> ReadStopBits(std::string_view text) {
    using comm::TStopBits;
    if (text == "1") return TStopBits::_1;
    if (text == "1.5") return TStopBits::_1_5;
    if (text == "2") return TStopBits::_2;
    return std::nullopt;
}

std::variant<PortChoice, std::string> ChoosePort(const std::string& text,
                                                 const std::map<int, std::string>& ports,
                                                 const CanonicalPath& canonical) {
    // Text without a slash is taken as a COM name; it must be at most COM48, be in the map and
    // lead to an existing file.
    if (text.find('/') == std::string::npos) {
        const std::optional<int> number = comm::ComNumber(text);
        if (!number || *number > kListedPorts)
            return "takes " + std::string(kPortAccepts) + ", not '" + text + "'";
        const auto port = ports.find(*number);
        if (port == ports.end() || canonical(port->second).empty())
            return "COM" + std::to_string(*number) + " leads to no device (see --list)";
        return PortChoice{*number, {}};
    }
    const std::string device = canonical(text);
    if (device.empty()) return "'" + text + "' does not exist";
    for (const auto& [number, path] : ports)
        if (number <= kListedPorts && canonical(path) == device) return PortChoice{number, {}};
    // A path that no listed COM name reaches takes the lowest number missing from the map. With
    // COM1, COM2 and COM4 mapped, it becomes COM3.
    for (int number = 1; number <= kListedPorts; ++number)
        if (!ports.contains(number)) return PortChoice{number, text};
    return "'" + text + "' has no COM name, and COM1 to COM48 are all taken";
}

std::string CanonicalOf(const std::string& path) {
    // The error_code overload reports a missing path in ec instead of throwing.
    std::error_code ec;
    const std::filesystem::path found = std::filesystem::canonical(path, ec);
    return ec ? std::string() : found.string();
}

}  // namespace quill::app
