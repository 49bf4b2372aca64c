// updates: what to tell the person after an update, from the release-notes list.
#pragma once

#include "app/feed.h"

#include <optional>
#include <vector>

namespace zorv_mac::updates {

struct WhatsNew {
    std::vector<feed::Update> notes;  // newest first; may be empty
    std::optional<feed::Version> seen;  // when present, the caller records it as the last version told about
    bool operator==(WhatsNew const&) const = default;
};

// Nothing is told on a first start or when an older version was installed again (only the
// running version is recorded), nor when the list does not yet describe the running
// version (nothing is recorded, so a later list is asked again). Otherwise the notes of
// the versions after `seen` up to `running`.
WhatsNew whats_new(std::optional<feed::Version> seen, feed::Version running, feed::Published const& published);

}
