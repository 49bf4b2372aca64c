// support: the generated files of an app folder, written beside its sources for the coding
// agent and read back by the type check: the app brief, then in .zorv/ the programming
// interface, the checker's configuration, the row types of the app's tables, its pages and
// events and the offered functions of the apps it uses. A file already holding its bytes
// is not touched; the first failure ends the writing, files before it stay written.
#pragma once

#include "core/result.h"
#include "data/catalog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::typing {

// `catalog` is the space's catalog tables, whose readable ones the app's row types name.
zorv_core::Result<void> write_support_files(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& app_folder,
                                            std::vector<zorv_data::catalog::CatalogTable> const& catalog);

// The support files of every app of the folder that uses one of the changed apps.
zorv_core::Result<void> write_users_support_files(zorv_check::syntax::Frontend& frontend,
                                                  std::filesystem::path const& apps_folder,
                                                  std::vector<std::string> const& changed,
                                                  std::vector<zorv_data::catalog::CatalogTable> const& catalog);

// The ids in `uses` of the folder's app.json, in order; none when it is missing or unreadable.
std::vector<std::string> used_apps(std::filesystem::path const& app_folder);
// The same with the folder's own name after them, when it is not among them already.
std::vector<std::string> used_apps_and_self(std::filesystem::path const& app_folder);

}
