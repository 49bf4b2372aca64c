// moving: a space changing where it lives. Moving a space to the cloud packs its store as
// a snapshot into "moving.snapshot", uploads it in parts with every kept file its history
// refers to, has the cloud make a cloud space of it, and turns the folder into that cloud
// space's, the old store files put aside in "left-on-this-mac". Bringing a space here
// makes a new space on this computer with the cloud space's apps (empty tables); the
// cloud space stays as it is. Both block: run them on a worker thread. Progress is
// reported on that thread.
#pragma once

#include "core/protocol/state.h"
#include "data/data_error.h"
#include "data/snapshot/snapshot.h"
#include "host/cloud/carrier.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zorv_host {
class Host;
}

namespace zorv_host::moving {

namespace moving_step {
struct Preparing {
    bool operator==(Preparing const&) const = default;
};
struct Sending {
    std::uint64_t sent = 0;
    std::uint64_t total = 0;
    bool operator==(Sending const&) const = default;
};
struct Finishing {
    bool operator==(Finishing const&) const = default;
};
}
using Moving = std::variant<moving_step::Preparing, moving_step::Sending, moving_step::Finishing>;
using Progress = std::function<void(Moving const&)>;
// Tells the step to a caller that asked for progress; nothing when none did.
inline void report(Progress const& progress, Moving const& step) {
    if (progress)
        progress(step);
}

}

namespace zorv_host::cloud {

using MakeSnapshot = std::function<zorv_core::Result<zorv_data::snapshot::Snapshot, zorv_data::DataError>()>;

namespace carrier {
// The snapshot written whole to `file` (made anew each attempt), flushed to the disk; the
// bytes written. A space that changed while being written out is tried three times.
Cloud<std::uint64_t> pack(MakeSnapshot const& make, std::filesystem::path const& file);
}

namespace to_cloud {
// Uploads the space of the folder as a new cloud space; its cloud id.
Cloud<std::string> carry(Carrier const& carrier, std::filesystem::path const& folder,
                         zorv_core::protocol::SpaceLook const& look, std::string const& mover,
                         moving::Progress const& progress);
// The store files go into "left-on-this-mac" and home.json names the cloud space; on a
// failure the files are put back.
Cloud<void> switch_to(std::filesystem::path const& folder, std::string const& cloud_id);
}

// The space reopens in every case: as the cloud space when the move succeeded.
Cloud<std::string> move_to_cloud(Host& host, std::string const& space_id, zorv_core::protocol::SpaceLook const& look,
                                 moving::Progress const& progress = {});
// The cloud space's look, none when the cloud gives none.
Cloud<std::optional<zorv_core::protocol::SpaceLook>> bring_to_this_mac(Host& host, std::string const& cloud_space,
                                                                      std::string const& new_id,
                                                                      moving::Progress const& progress = {});
// "left-on-this-mac" of a moved space, none for one never moved.
std::optional<std::filesystem::path> copy_left_on_this_mac(Host const& host, std::string const& space_id);

}
