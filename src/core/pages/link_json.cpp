/*
 * Writing and reading both go by the one field list in link_records.h, so they share their keys.
 */
#include "core/pages/link_json.h"

#include "core/json/record.h"
#include "core/pages/link_records.h"

namespace zorv_core::pages {

json::Value to_json(PageLink const& link) { return json::write_record(link); }

json::Read<PageLink> read_page_link(json::Value const& value) { return json::read_record<PageLink>(value); }

}
