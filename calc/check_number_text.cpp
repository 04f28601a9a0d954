/*
 * Judges an operand by character class alone, counting dots and other characters in one pass;
 * positions are never checked, so "1-2" passes.
 */
#include "calc/number_text.h"

namespace quill::calc {

bool CheckNumberText(std::string_view text, bool minusAllowed, int maxDots) {
    int others = 0;
    int dots = 0;
    for (const char c : text) {
        if (c == '.') {
            ++dots;
        } else if (!((c >= '0' && c <= '9') || (minusAllowed && c == '-'))) {
            ++others;
        }
    }
    return others == 0 && dots <= maxDots;
}

}  // namespace quill::calc
