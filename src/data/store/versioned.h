// versioned: a stored value with the commit that last recorded it.
#pragma once

#include "data/store/stamp.h"

#include <optional>

namespace zorv_data::store {

template<class T>
struct Versioned {
    std::optional<ChangeId> at;  // none while no commit has recorded the value
    T value;
};

}
