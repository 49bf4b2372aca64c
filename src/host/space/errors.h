// errors: how a store's failure reaches the space host's callers: as a general error with
// the store error's text (the refusal's sentence as it stands, or the failure's chain).
#pragma once

#include "core/error.h"
#include "data/data_error.h"

#include <string>

namespace zorv_host::space {

inline zorv_core::Error general(zorv_data::DataError const& error) { return zorv_core::Error::failed(error.to_string()); }

// The error's text and the text of each cause, outermost first, joined by ": ": what an app
// or a search is told when its query can't be answered.
inline std::string problem_text(zorv_core::Error const& error) { return error.to_string(); }

}
