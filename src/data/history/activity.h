// activity: the newest commits made by someone that a member may see, for the space's
// activity page.
//
// The listing is asked again from the newest commit with twice the limit each pass. The
// history is exhausted only when the listing itself, before any commit is dropped for an
// app the member may not use or for being the host's, gave fewer commits than asked: a
// page whose commits were mostly dropped asks again instead of ending early.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/store/change.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorv_data::history {

// What a listing gave: the commits kept, and how many the history listed before the store
// dropped any of them.
struct Listed {
    std::vector<store::Change> changes;
    std::size_t listed = 0;
};
using Listing = std::function<zorv_core::Result<Listed, DataError>(store::ChangeQuery const&)>;

zorv_core::Result<std::vector<store::Change>, DataError> activity(Listing const& listing, std::string const& member,
                                                                 std::size_t count);

}
