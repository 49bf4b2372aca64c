// read_only: the store of a support copy. It answers every read through the store it wraps
// and refuses every write with one sentence, so nothing in the copy changes.
#pragma once

#include "data/store/store.h"

#include <memory>
#include <string>

namespace zorv_host::space {

inline constexpr char const* support_copy_refusal =
    "This is a copy of the space sent to support. It shows the space as it was sent, so nothing in it changes.";

std::shared_ptr<zorv_data::store::Store> read_only(std::shared_ptr<zorv_data::store::Store> store);

}
