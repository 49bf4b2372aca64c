// place: writing an app's recorded files into its folder in the space folder. The folder
// of "themes" is <folder>/themes, of any other app <folder>/apps/<id>. Placing holds the
// space's placing lock, so two threads never write one space folder at once.
#pragma once

#include "core/result.h"
#include "host/space.h"

#include <filesystem>
#include <string>

namespace zorv_host::space {

// Makes <parent>/<id> hold exactly `files`, with an app's generated support files beside
// them (in the space's own apps folder only once its first turn wrote them all, see
// generated.h), or removes it when `files` is empty. `parent` must be the apps folder, the space
// folder or a working copy <folder>/work/<name>, and `id` an app id or "themes"; no link
// on the way is followed.
zorv_core::Result<void> place_app(Space const& space, std::filesystem::path const& parent, std::string const& id,
                                  Files const& files);

}
