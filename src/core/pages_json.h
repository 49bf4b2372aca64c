// pages_json: the JSON forms of visited pages, written pretty where kept in files.
//
// - PageEntry: {"page", "params", "title"}; "params" is left out when empty and "title"
//   when empty, and both read as empty when missing.
// - PageHistory: {"pages", "at"}, both required. A stored history is read back within its
//   invariants: an "at" outside the pages is refused (0 is the only "at" of an empty
//   history), and of more than 50 entries only the newest 50 are kept, "at" moving with
//   them (to the oldest kept entry when its own entry was dropped).
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/pages.h"

namespace zorv_core::pages {

json::Value to_json(PageEntry const& entry);
json::Value to_json(PageHistory const& history);

// Parameters: any JSON object, its members in order.
json::Read<Params> read_params(json::Value const& value);
json::Read<PageEntry> read_page_entry(json::Value const& value);
json::Read<PageHistory> read_page_history(json::Value const& value);

}
