// white_space: Unicode white space (the White_Space property), for trimming texts and for
// refusing texts that must hold none.
#pragma once

#include <string_view>

namespace zorv_core::white_space {

// Tab, line feed, vertical tab, form feed, carriage return, space, U+0085, and the space,
// line and paragraph separators.
constexpr bool is_white(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without white space at either end; invalid UTF-8 is never trimmed.
std::string_view trimmed(std::string_view text);

}
