// in_curly_quotes: how the import's messages quote a name or a value from the file, in
// typographic double quotes (“Amount”).
#pragma once

#include <string>
#include <string_view>

namespace zorv_data::import {

inline std::string in_curly_quotes(std::string_view text) { return "\xE2\x80\x9C" + std::string(text) + "\xE2\x80\x9D"; }

}
