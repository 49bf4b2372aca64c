// lowered: a text in lower case by Unicode's full case mapping in the root locale ("İ"
// becomes "i̇", "ΣΑΣ" "σας"), for comparing names without regard to letter case; and in
// upper case by the same mapping ("ß" becomes "SS"), for names written in capitals.
#pragma once

#include <string>
#include <string_view>

namespace zorv_data::import {

// Invalid UTF-8 comes back as it is.
std::string lowered(std::string_view text);
std::string uppered(std::string_view text);

}
