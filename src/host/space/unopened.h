// unopened: the marker a failed open puts, as the outermost context, on its error; callers
// tell a failed open by these two texts.
#pragma once

#include <string_view>

namespace zorv_host::space::unopened {

// Opening the store, or registering with it, failed.
inline constexpr std::string_view unreadable = "what the space keeps on this computer can't be read";
// Any other step failed.
inline constexpr std::string_view unwritable = "tallowin can't write to the space's folder on this computer";

}
