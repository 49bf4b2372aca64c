// own_change: whether a commit is one a running app may take back or put back itself. An
// app reaches only its own data, so the commit, and every undo between it and the write it
// goes back to, must come from that write of the app and touch nothing but the app's tables:
// no sources, no catalog, no space definition, no other app's rows.
#pragma once

#include "data/store/store.h"

#include <string>

namespace zorv_host::data_host {

zorv_data::store::Answer<bool> is_own_change(zorv_data::store::Store& store, std::string const& app,
                                             zorv_data::store::ChangeId commit);

}
