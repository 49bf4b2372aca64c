// picture_named: the picture an app names in a prop, resolved without the view, so that
// a frame's painting can resolve pictures after the view's update has ended.
#pragma once

#include "ui/app_view/app_view.h"

namespace zorv_ui::app_view {

// A kept file (with the file it is, for its name) through the file paths, or a plain
// relative path inside the app's folder.
std::optional<std::pair<kit::Picture, std::optional<zorv_core::files::FileRef>>> picture_named(
    zorv_core::json::Value const& src, std::optional<std::filesystem::path> const& folder, FilePaths const& file_paths);

}
