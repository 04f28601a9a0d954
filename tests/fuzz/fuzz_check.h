// What every fuzz target shares: a failed property aborts with a message, so
// libFuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quill::fuzz {

inline void Check(bool holds, const char* what, std::string_view detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The general format's shape: -?digits(.digits)?(E-?digits)?, or NAN/INF/-INF.
bool IsGeneralFormat(std::string_view text);

// A result text spelled out without an exponent, so TextToNumber reads it.
std::string WithoutExponent(std::string_view text);

}  // namespace quill::fuzz
