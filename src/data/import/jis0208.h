// jis0208: the code points of the WHATWG index jis0208, by pointer, for the Shift_JIS
// decoder. The table is generated when the library builds, from a pinned package.
#pragma once

#include <cstddef>

namespace zorv_data::import::jis0208 {

inline constexpr std::size_t pointers = 11280;
// 0 where the index has no code point for the pointer.
extern char32_t const code_points[pointers];

}
