// private_folder: the program's private temporary folder, where pasted pictures go.
//
// $XDG_RUNTIME_DIR/tallowin when the runtime folder is set, else
// $XDG_CACHE_HOME/tallowin/tmp (the cache home defaults to ~/.cache). Every folder is made
// with mode 0700 and opened without following links; the private folder and each folder
// under it must belong to this user, so no other user can read what is written there or
// plant a link that gets written through.
#pragma once

#include "core/descriptor.h"
#include "core/result.h"

#include <filesystem>
#include <string>

namespace zorv_core::private_folder {

using zorv_core::Descriptor;

struct FolderEnvironment {
    std::string runtime_dir;  // XDG_RUNTIME_DIR
    std::string cache_home;   // XDG_CACHE_HOME
    std::string home;         // HOME
    static FolderEnvironment of_process();
};

// The private folder's path and the path folders under it start from.
struct PrivateFolder {
    std::filesystem::path base;  // the folder the private one is made in
    std::string rest;            // "tallowin" or "tallowin/tmp"
    std::filesystem::path path() const { return base / rest; }
};

zorv_core::Result<PrivateFolder> private_folder(FolderEnvironment const& environment);
// Opens the private folder, making it as needed, checked to be this user's, not a link,
// and of mode 0700 (a wider mode on a folder of ours is narrowed).
zorv_core::Result<Descriptor> open_private(PrivateFolder const& folder);
// Opens the folder `name` inside `parent`, making it with mode 0700, with the same checks.
zorv_core::Result<Descriptor> open_subfolder(Descriptor const& parent, std::string const& name);

}
