/*
 * Writes and reads kinds and parts through the same name tables, so what is written reads back
 * unchanged.
 */
#include "core/tree_json.h"

namespace zorv_core::tree {

json::Value to_json(Kind kind) { return json_name(kind); }

json::Value to_json(Part part) { return json_name(part); }

json::Read<Kind> read_kind(json::Value const& value) { return json::read_enum<Kind>(value, kind_json_names); }

json::Read<Part> read_part(json::Value const& value) { return json::read_enum<Part>(value, part_json_names); }

}
