// app_json: the JSON form of an AppManifest, the content of app.json.
//
// Keys in field order: "id", "name", "icon", "color", "description" (always),
// "official" (only when true), "role" and "forkedFrom" (only when present), "uses" and
// "roles" (only when not empty). The file is pretty (manifest_file_text); inside other
// records the same object travels compact.
//
// Reading takes one object: unknown keys are skipped, a repeated key is refused, and
// only after the whole object is a missing "id", "name", "icon" or "color" refused,
// the first missing in that order. "role" is null or "layout".
#pragma once

#include "core/app.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core::app {

json::Value to_json(AppManifest const& manifest);
json::Read<AppManifest> read_manifest(json::Value const& value);
// The reader that records holding a manifest use (core/json/record.h).
inline json::Read<AppManifest> read_json(json::Value const& value, std::type_identity<AppManifest>) { return read_manifest(value); }

// The text of an app.json file: pretty, with a trailing newline.
std::string manifest_file_text(AppManifest const& manifest);

}
