/*
 * Turns the command-line arguments into Options and stops at the first bad one, putting a message
 * in ParseResult.error. An argument starting with "--" is split at "=". It is then matched either
 * as a flag that takes no value or as one of three options. Those options take their value after
 * "=" or from the next argument. Mode names come from a fixed table, and port names are normalized
 * through comm::ComNumber. Values apply in order, so a later one replaces an earlier one.
 */
#include "tools/vport_args.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "comm/port_names.h"

namespace quill::vport {
namespace {

// Matched exactly, so case counts: "Echo" is rejected.
constexpr std::array<std::pair<std::string_view, Mode>, 5> kModes = {{
    {"echo", Mode::Echo},
    {"wave16", Mode::Wave16},
    {"wave8", Mode::Wave8},
    {"text", Mode::Text},
    {"flood", Mode::Flood},
}};

std::optional<Mode> ModeNamed(std::string_view name) {
    for (const auto& [text, mode] : kModes) {
        if (text == name) return mode;
    }
    return std::nullopt;
}

// "COMn" in any case, given back as "COMn". The name becomes a file name, so
// nothing else may get through.
std::optional<std::string> PortName(std::string_view name) {
    const std::optional<int> n = comm::ComNumber(name);
    if (!n) return std::nullopt;
    return "COM" + std::to_string(*n);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ParseResult ParseArgs(const std::vector<std::string_view>& args) {
    ParseResult result;
    // fail returns a copy of result with the message set, so the options parsed so far travel with
    // it.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view option = args[i];
        std::optional<std::string_view> value;
        // Only "--" arguments are split, so "-x=1" stays whole and is reported as an unknown
        // option. "--mode=" gives an empty value.
        if (const size_t eq = option.find('='); option.starts_with("--") && eq != option.npos) {
            value = option.substr(eq + 1);
            option = option.substr(0, eq);
        }
        const bool takesValue = option == "--mode" || option == "--name" || option == "--dir";
        bool* flag = option == "--quiet"     ? &result.options.quiet
                     : option == "--help"    ? &result.options.help
                     : option == "--version" ? &result.options.version
                                             : nullptr;
        if (flag != nullptr) {
            // "--quiet=1" is refused rather than read as a value.
            if (value) return fail("option " + Quoted(option) + " takes no value");
            *flag = true;
            continue;
        }
        if (!takesValue) {
            if (option.starts_with("-")) return fail("unknown option " + Quoted(option));
            return fail("unexpected argument " + Quoted(option));
        }
        if (!value) {
            // An option given as the last argument has nothing after it to take.
            if (i + 1 == args.size()) return fail("option " + Quoted(option) + " needs a value");
            // The next argument is taken as it is, even when it starts with "-". For example,
            // "--dir --quiet" sets dir to "--quiet".
            value = args[++i];
        }
        if (option == "--mode") {
            const std::optional<Mode> mode = ModeNamed(*value);
            if (!mode) {
                return fail("unknown mode " + Quoted(*value) +
                            "; choose echo, wave16, wave8, text or flood");
            }
            result.options.mode = *mode;
        } else if (option == "--name") {
            std::optional<std::string> name = PortName(*value);
            if (!name) {
                return fail("port name " + Quoted(*value) + " is not COMn with n from 1 to 9999");
            }
            result.options.name = std::move(*name);
        } else {
            // An empty dir would mean a temporary directory, so it is refused here. An empty
            // --mode or --name value fails its own lookup instead.
            if (value->empty()) return fail("option '--dir' needs a value");
            result.options.dir = std::string(*value);
        }
    }
    return result;
}

}  // namespace quill::vport
