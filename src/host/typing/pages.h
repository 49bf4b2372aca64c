// pages: the text of an app's .zorv/pages.d.ts, the pages it declares with definePages and
// the pages of the apps it uses, typed for navigate and openApp.
#pragma once

#include "core/pages.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::typing::pages {

using zorv_core::pages::AppPages;

// The text as a JSON string literal.
std::string quoted(std::string_view text);
// "{", one line per page at `indent` plus two spaces, then `indent` and "}".
std::string typed(AppPages const& pages, std::string_view indent);

// The pages the folder's app.tsx declares; none when it can't be read or declares none.
std::optional<AppPages> pages_in(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& app_folder);
// Each used app that declares pages, by id.
std::map<std::string, AppPages> used_pages(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& apps_folder,
                                           std::vector<std::string> const& used);

std::string pages_declarations(zorv_check::syntax::Frontend& frontend, std::optional<std::string_view> app_tsx,
                               std::filesystem::path const& apps_folder, std::vector<std::string> const& used);

}
