// blank: Unicode white space (White_Space) at the ends of texts, as the Markdown model
// trims them. Invalid UTF-8 counts as text, never as space.
#pragma once

#include <string_view>

namespace zorv_ui::markdown::blank {

std::string_view trimmed(std::string_view text);
std::string_view trimmed_start(std::string_view text);
std::string_view trimmed_end(std::string_view text);
// Empty or white space only.
bool is_blank(std::string_view text);

}
