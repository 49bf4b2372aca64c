// tree_json: a Kind or a Part as JSON is its JSON name, such as "icon-button" or
// "app-area"; any other text is refused as an unknown variant.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/tree.h"

namespace zorv_core::tree {

json::Value to_json(Kind kind);
json::Value to_json(Part part);

json::Read<Kind> read_kind(json::Value const& value);
json::Read<Part> read_part(json::Value const& value);

}
