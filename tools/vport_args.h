// The command line of quillmont-vport.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::vport {

enum class Mode { Echo, Wave16, Wave8, Text, Flood };

struct Options {
    Mode mode = Mode::Echo;
    std::string name = "COM1";
    std::string dir;  // empty: make a temporary directory
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were good
};

inline constexpr const char* kUsage =
    "usage: quillmont-vport [--mode echo|wave16|wave8|text|flood] [--name COMn] [--dir DIR] "
    "[--quiet] [--help] [--version]";

// args excludes the program name. "--opt value" and "--opt=value" are both
// accepted; a later option overrides an earlier one.
ParseResult ParseArgs(const std::vector<std::string_view>& args);

}  // namespace quill::vport
