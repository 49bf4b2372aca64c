// files: the kept files of a cloud space going up to the cloud and down again. A file the
// space needs but doesn't hold is fetched in the background on a small pool of threads
// "zorv-cloud-file", at most one download per file at a time; the space is told when it
// arrived, so that readers ask again. A failed download is dropped; the next ask tries again.
#pragma once

#include "core/files.h"
#include "host/cloud/carrier.h"
#include "host/space.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_host::cloud {

inline constexpr std::chrono::seconds file_call{15};

// The carrier and path ("/spaces/<cloud id>") of the space's files, while the link has
// reached the cloud; its calls give up after `timeout`.
std::optional<std::pair<Carrier, std::string>> cloud_files(space::Space const& space,
                                                           std::chrono::milliseconds timeout = file_call);

// Starts fetching the file into the space's folder unless a download of it runs; false
// when the cloud can't be asked now.
bool fetch_from_cloud(space::Space const& space, zorv_core::files::Hash const& hash);

// Uploads the kept files (each with its display copy and thumbnail) from this computer;
// the words for the person when one can't be.
zorv_core::Result<void, std::string> share_files(space::Space const& space, std::vector<zorv_core::files::FileRef> const& files);

}
