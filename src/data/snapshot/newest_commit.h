// newest_commit: what keeps a snapshot whole while the store stays open for writes.
// No transaction spans a snapshot's chunks; instead each chunk first asks for the newest
// commit again, and a commit made in between stops the snapshot. A write that makes no
// commit is not seen.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/snapshot/pages.h"

#include <cstdint>
#include <optional>

namespace zorv_data::snapshot {

// The highest commit id of `_zorv_commits` (a negative one counts as 0), or none.
zorv_core::Result<std::optional<std::int64_t>, DataError> newest_commit(driver::Sql& sql);

// The check between chunks: the newest commit is still `noted`, else the conflict
// "The space changed while its snapshot was being made; make the snapshot again".
Work unchanged_since(std::optional<std::int64_t> noted);

}
