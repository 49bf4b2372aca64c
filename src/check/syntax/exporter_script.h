// exporter_script: the script text that turns TypeScript syntax trees into node tables.
#pragma once

#include <string_view>

namespace zorv_check::syntax {

extern std::string_view const exporter_script;

}
