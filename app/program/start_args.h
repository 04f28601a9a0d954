// The values the command line takes, read without Qt and without a window.
// Each reader gives the value, or nothing for a text it does not take; the
// command line then names the option and what it accepts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "comm/comm_types.h"

namespace quill::app {

// What each option accepts, as the one-line complaint says it.
inline constexpr std::string_view kRateAccepts = "a positive whole number, such as 115200";
inline constexpr std::string_view kDataBitsAccepts = "5, 6, 7 or 8";
inline constexpr std::string_view kParityAccepts = "none, even, odd, mark or space";
inline constexpr std::string_view kStopBitsAccepts = "1, 1.5 or 2";
inline constexpr std::string_view kPortAccepts =
    "COM1 to COM48 or the path of a device, such as /dev/ttyUSB0";

std::optional<uint32_t> ReadRate(std::string_view text);
std::optional<comm::TByteSize> ReadDataBits(std::string_view text);
std::optional<comm::TParity> ReadParity(std::string_view text);  // any case
std::optional<comm::TStopBits> ReadStopBits(std::string_view text);

// The port the PORT argument names.
struct PortChoice {
    int number = 0;       // the COM name to select: COM<number>
    std::string runPath;  // not "": a device no COM name leads to, named for this run
    bool operator==(const PortChoice&) const = default;
};

// The canonical path of an existing file, "" when there is none.
using CanonicalPath = std::function<std::string(const std::string&)>;

// A COM name must lead to a device. A path must exist; it takes the COM name
// that leads to the same file now (a by-id link and its /dev node are one
// device), else the first COM name that leads nowhere. The error is the
// complaint after "PORT ".
std::variant<PortChoice, std::string> ChoosePort(const std::string& text,
                                                 const std::map<int, std::string>& ports,
                                                 const CanonicalPath& canonical);

// The program's own: std::filesystem::canonical without throwing.
std::string CanonicalOf(const std::string& path);

}  // namespace quill::app
