// archives: the store written out whole, as a snapshot, and its history moved out in
// archived segments and taken back in.
#pragma once

#include "data/history/archive.h"
#include "data/history/compaction.h"
#include "data/snapshot/snapshot.h"
#include "data/store/answer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv_data::store {

class Archives {
public:
    virtual ~Archives();

    // A snapshot of the whole store, read through it one chunk at a time.
    virtual Answer<snapshot::Snapshot> snapshot() = 0;
    // The history segment to write for the commits the policy lets go; none when nothing
    // can be archived. The commits leave the store only when the written archive is recorded.
    virtual Answer<std::optional<history::Archive>> archive(history::ArchivePolicy const& policy,
                                                            std::int64_t now) = 0;
    // The archived segments, oldest first.
    virtual Answer<std::vector<history::Segment>> archives() = 0;
    // The bytes of a whole segment file: its commits come back into the store.
    virtual Answer<> take_back(std::string_view segment) = 0;
};

}
