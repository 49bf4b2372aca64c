// brief_text: the fixed texts of the briefs (brief.h puts them together).
#pragma once

#include <string_view>

namespace zorv_host::typing::brief_text {

// With "{colors}" and "{design}".
extern std::string_view const app_template;
extern std::string_view const design_section;
// Into the layout app's brief and the space brief.
extern std::string_view const layout_section;
// With "{apps}", "{layout}", "{themes}", "{where_data_lives}", "{space_data}" and
// "{guide}"; it ends with "{guide}", without a line feed.
extern std::string_view const space_template;
extern std::string_view const themes_section;
extern std::string_view const data_lives_in_cloud;
extern std::string_view const data_lives_here;
// With "{space}", the space's id, in its tool names.
extern std::string_view const space_data_readable;
extern std::string_view const space_data_closed;

}
