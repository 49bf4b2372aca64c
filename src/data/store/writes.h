// writes: an app's edits of its rows made one commit, and the look-up of ids that a
// write asks before it makes new rows.
#pragma once

#include "core/host.h"
#include "data/store/answer.h"
#include "data/store/stamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

// The answer of a write: its commit, none when it changed nothing, and the rows its
// statements changed.
struct Written {
    std::optional<ChangeId> commit;
    std::uint64_t rows = 0;
    bool operator==(Written const&) const = default;
};

class Writes {
public:
    virtual ~Writes();

    // The edits of one write as one commit of kind write. The stamp's member is the one
    // whose rights are checked, unless the stamp is asked from outside.
    virtual Answer<Written> write_edits(Stamp const& stamp, std::string const& app,
                                        std::vector<zorv_core::host::Edit> const& edits) = 0;
    virtual Answer<bool> any_id_exists(std::string const& app, std::string const& table,
                                       std::vector<std::int64_t> const& ids) = 0;
};

}
