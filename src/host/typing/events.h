// events: the text of an app's .zorv/events.d.ts (the Events of its functions.ts and of
// the apps it uses), the declarations of the used apps' offered functions in .zorv/apps/,
// and which apps of a folder use given apps.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::typing::events {

// A file name with its text.
using Named = std::pair<std::string, std::string>;

// Whether a top-level statement exports a type alias or an interface named Events.
bool declares_events(zorv_check::syntax::Frontend& frontend, std::string_view source);

std::string events_declarations(zorv_check::syntax::Frontend& frontend, std::optional<std::string_view> functions_ts,
                                std::filesystem::path const& apps_folder, std::vector<std::string> const& used);

// "<id>.d.ts" with what each used app's readable functions.ts offers, in the used order.
std::vector<Named> used_declarations(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& apps_folder,
                                     std::vector<std::string> const& used);

// Makes the folder hold exactly these files: others are removed ("remove <path>" when one
// can't be), the given ones written unless unchanged.
zorv_core::Result<void> write_used_declarations(std::filesystem::path const& folder, std::vector<Named> const& files);

// The apps of the folder, other than the changed ones, whose app.json uses one of them,
// in byte order; nothing for a folder that can't be listed.
std::vector<std::string> users_of(std::filesystem::path const& apps_folder, std::vector<std::string> const& changed);

}
