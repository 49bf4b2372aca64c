// white_space: the Unicode White_Space property, as PropList.txt lists it. The set is
// small and fixed, so it is written out here rather than taken from a property library.
#pragma once

namespace zorv_core::unicode {

constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}
