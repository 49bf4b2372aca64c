// link_json: a PageLink as JSON: {"app", "page", "params"}, "page" left out when
// absent and "params" when empty; both read as absent or empty when missing or null, and
// unknown keys are ignored.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/pages/link.h"

namespace zorv_core::pages {

json::Value to_json(PageLink const& link);
json::Read<PageLink> read_page_link(json::Value const& value);

}
