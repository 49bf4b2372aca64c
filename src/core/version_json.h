// version_json: a Version in JSON is its text form as a string.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/version.h"

namespace zorv_core::version {

json::Value to_json(Version const& version);
// A string holding a version; the text's refusal becomes the reader's error.
json::Read<Version> read_version(json::Value const& value);
// The reader that records holding a Version use (core/json/record.h).
inline json::Read<Version> read_json(json::Value const& value, std::type_identity<Version>) { return read_version(value); }

}
