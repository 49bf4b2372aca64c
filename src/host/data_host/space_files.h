// space_files: a space's kept files, <space folder>/files, and the copies of its pictures
// made for coding agents, <space folder>/pictures-for-agents/<sha-256>.<png or jpg>.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "host/data_host/kept_files.h"
#include "host/data_host/pictures.h"
#include "host/space.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::data_host {

std::filesystem::path files_dir(space::Space const& space);

// Keeps the files on this computer, then shares them with a cloud space's cloud; after a
// failed upload the files stay kept here and the refusal is answered.
zorv_core::Result<std::vector<FileRef>, Refusal> keep_files(space::Space const& space,
                                                            std::vector<std::filesystem::path> const& paths,
                                                            std::vector<std::string> const& kinds);
zorv_core::Result<void, Refusal> share_files(space::Space const& space, std::vector<FileRef> const& files);

// Where a kept file lies on this computer; none for a text that is no hash, or a cloud
// space's file that is not here.
std::optional<std::filesystem::path> file_path(space::Space const& space, std::string const& hash);

struct PictureForAgent {
    std::filesystem::path path;
    std::string type;  // "image/png" or "image/jpeg"
    bool operator==(PictureForAgent const&) const = default;
};

// A copy of a kept picture that fits what the agent takes; none when it can't be made.
std::optional<PictureForAgent> picture_for_agent(space::Space const& space, FileRef const& file,
                                                 PictureLimits const& limits);

}
