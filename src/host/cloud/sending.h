// sending: a copy of any space sent to support, with its progress. A cloud space's copy is
// made by the cloud from what it holds; a space on this computer is packed into
// "support.snapshot" in its folder and uploaded in parts, and the sending is recorded in
// its history and activity log. Blocks: run it on a worker thread.
#pragma once

#include "host/cloud/moving.h"
#include "host/cloud/support.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zorv_data::store {
class SqliteStore;
}

namespace zorv_host::cloud {

// Packs the store into `file` and uploads it as a new support copy.
Cloud<SentToSupport> send_packed(Carrier const& carrier, std::shared_ptr<zorv_data::store::SqliteStore> const& store,
                                 std::filesystem::path const& file, moving::Progress const& progress = {});

// Any space by its id; a support copy is refused before any request.
Cloud<SentToSupport> send_to_support(Host& host, std::string const& space_id, moving::Progress const& progress = {});

}
