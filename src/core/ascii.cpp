/*
 * Copies the text once and changes that copy byte by byte, so its length never changes.
 */
#include "core/ascii.h"

namespace zorv_core::ascii {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = lower(c);
    return out;
}

std::string uppered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = upper(c);
    return out;
}

}
