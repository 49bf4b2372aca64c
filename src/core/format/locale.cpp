/*
 * Picks the formatting locale from the language part of a tag.
 */
#include "core/format/locale.h"

namespace zorv_core::format {

Locale Locale::from_tag(std::string_view tag) {
    auto const language = tag.substr(0, tag.find_first_of("-._@"));
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'J' (0x4a) compares as 'j'
    // (0x6a).
    bool const japanese = language.size() == 2 && (language[0] | 0x20) == 'j' && (language[1] | 0x20) == 'a';
    return japanese ? Japanese : English;
}

}
