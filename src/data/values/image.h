// image: a row as the change log keeps it, an ordered map from physical column name
// ("id", "addedBy" and the table's physical columns) to JSON value.
#pragma once

#include "core/json.h"
#include "data/catalog.h"
#include "data/driver.h"
#include "data/store/stamp.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_data::values {

using RowImage = zorv_core::json::Object;

// No image for no text or a text that is no JSON object. With a table, a number under a
// boolean column (present or retired) becomes true when it is a whole, non-zero number
// within the signed 64-bit range, else false.
std::optional<RowImage> image(std::optional<std::string> const& text, catalog::CatalogTable const* table);

// The integer cells of the rows, in order, as commit ids (a negative one as 0).
std::vector<store::ChangeId> change_id(std::vector<std::vector<driver::SqlValue>> const& rows);

}
