// answer: what a store operation gives back: its value, or the DataError it failed with.
#pragma once

#include "core/result.h"
#include "data/data_error.h"

namespace zorv_data::store {

template<class T = void>
using Answer = zorv_core::Result<T, DataError>;

}
