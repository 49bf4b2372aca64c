// take_back: undoing a change that landed in a space, or redoing an undo. Every commit
// of the change's turn is taken back, newest first, so a turn written as two commits
// (its main change and the member's own layout) goes back whole.
#pragma once

#include "core/protocol/from_space.h"
#include "data/data_error.h"
#include "data/store/sqlite_store.h"

#include <cstdint>
#include <string>

namespace zorv_check::turn {

struct TakeBack {
    std::string me;    // the member asking
    std::string turn;  // the request's own turn id
    std::uint64_t commit = 0;
    bool redo = false;
};

zorv_core::Result<zorv_core::protocol::TurnAnswer, zorv_data::DataError> take_back(zorv_data::store::SqliteStore& store,
                                                                                   TakeBack const& request);

}
