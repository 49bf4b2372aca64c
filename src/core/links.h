// links: which web addresses an app may open with openLink. Only http and https
// addresses with a host part pass, and nothing that could be taken for a second word or
// a control sequence: the address is handed to the system's opener as one string.
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace zorv_core::links {

// The address to open: the text trimmed of white space at both ends, its case kept; or
// the refusal message for the app's author.
Result<std::string, std::string> web_address(std::string_view text);

}
