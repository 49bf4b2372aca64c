// fingerprint_json: a Fingerprint as a JSON string of its 32 hex digits. A text that is
// not a fingerprint is refused with the fingerprint's own message at the string's place.
#pragma once

#include "core/fingerprint.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core {

json::Value to_json(Fingerprint const& fingerprint);
json::Read<Fingerprint> read_fingerprint(json::Value const& value);
// The reader that records holding a Fingerprint use (core/json/record.h).
inline json::Read<Fingerprint> read_json(json::Value const& value, std::type_identity<Fingerprint>) { return read_fingerprint(value); }

}
