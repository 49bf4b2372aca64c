// white_space: trimming by the Unicode White_Space property, as names, codes and colour
// texts typed by people are compared without the spaces and line breaks around them.
#pragma once

#include <string_view>

namespace zorv_core::format {

// `text` without the White_Space characters at both ends; invalid UTF-8 is kept as it is.
std::string_view trimmed(std::string_view text);

}
