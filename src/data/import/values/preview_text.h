// preview_text: a converted cell as the import sheet's sample table shows it, in the
// person's locale and zone, and a column's kind in a word or two.
#pragma once

#include "core/format/locale.h"
#include "core/format/zone.h"
#include "core/json.h"
#include "data/catalog.h"

#include <string>

namespace zorv_data::import::values {

std::string format_preview_value(zorv_core::json::Value const& value, catalog::ColumnKind const& kind,
                                 zorv_core::format::Locale locale, zorv_core::format::Zone const& zone);
std::string column_kind_label(catalog::ColumnKind const& kind);

}
