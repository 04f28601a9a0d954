// Any text either converts to a finite double or raises one of the two
// calculator errors; an accepted text always passes the operand check.
#include <cmath>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    double value = 0;
    try {
        value = calc::TextToNumber(text);
    } catch (const calc::EConvertError& e) {
        // what() ends at a NUL inside the quoted text.
        const std::string_view message = e.what();
        fuzz::Check(text.find('\0') != std::string_view::npos ||
                        message.ends_with("' is not a valid floating point value"),
                    "convert message", message);
        return 0;
    } catch (const calc::EOverflow&) {
        return 0;
    }
    fuzz::Check(std::isfinite(value), "finite value", text);
    fuzz::Check(calc::CheckNumberText(text, true, 1), "accepted text passes the check", text);
    // Every accepted value prints in the general format.
    const std::string shown = calc::NumberToText(value);
    fuzz::Check(fuzz::IsGeneralFormat(shown), "general format", shown);
    return 0;
}
