// app_folders: the app folders of a space folder. An app's folder is apps/<id>, named by its
// app id, and holds its app.json; the layout app (role layout) has a folder but is not
// listed among the apps.
#pragma once

#include "core/app.h"
#include "core/result.h"
#include "host/space.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zorv_host::space {

// apps/<id>; "\"<id>\" is not an app id", or "there is no app <id> in the space <space>".
zorv_core::Result<std::filesystem::path> app_dir(Space const& space, std::string const& id);
// The manifest in app.json; a text that is no manifest gives a default one named by the id.
zorv_core::Result<zorv_core::app::AppManifest> app(Space const& space, std::string const& id);
// The ids of the app folders under <folder>/apps holding an app.json, in byte order.
zorv_core::Result<std::vector<std::string>> app_ids(std::filesystem::path const& folder);
// The manifests of the recorded apps that have a folder, but the layout app, by lowercase
// name and then id.
zorv_core::Result<std::vector<zorv_core::app::AppManifest>> apps(Space const& space);
// "Themes" for themes, else the manifest's name, else the id. Never fails.
std::string app_name(Space const& space, std::string const& id);

}
