/*
 * Builds the sentence in one pass over the form, so a "{}" inside a value stays.
 */
#include "app/filled.h"

namespace zorv_mac {

std::string filled(std::string_view form, std::vector<std::string> const& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form.compare(i, 2, "{}") == 0 && next < values.size()) {
            out += values[next++];
            // Skips the "}"; the loop's step passes the "{".
            ++i;
        } else {
            out += form[i];
        }
    }
    return out;
}

}
