/*
 * Copies a message in one pass from left to right, putting values in known "{key}" places and
 * leaving unknown ones as they stand, braces included.
 */
#include "check/wording.h"

namespace zorv_check::wording {

std::string filled(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        if (text[at] == '{')
            for (auto const& [key, value] : values)
                if (text.substr(at + 1, key.size()) == key && text.substr(at + 1 + key.size(), 1) == "}") {
                    out += value;
                    // Skips the key and its two braces: 6 characters for "{name}".
                    at += key.size() + 2;
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

}
