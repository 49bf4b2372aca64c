// lowered: a text in lower case by Unicode's full case mapping in the root locale ("İ"
// becomes "i̇", "ΣΑΣ" "σας"), for comparing names without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace zorv_data::import {

// Invalid UTF-8 comes back as it is.
std::string lowered(std::string_view text);

}
