// scalars: a text cut into its Unicode scalars with their byte offsets, the form the
// break rules walk. Private to the text folder.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorv_ui::text {

struct Scalar {
    char32_t value = 0;
    std::size_t at = 0;  // byte offset of its first byte
};

// Invalid bytes count as U+FFFD, one byte each, so every offset given back lies on a
// boundary of the original bytes.
std::vector<Scalar> scalars_of(std::string_view text);

}
