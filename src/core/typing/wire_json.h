// typing/wire_json: the JSON forms of the typing records.
//
// Writing: objects with their fields in declared order; a Run leaves out an empty
// `typed_by` and `gone_by`; a Whole always writes `only` (null when empty) and writes
// `latest` as [member, number] pairs. A TypingAsk or TypingStep is an object with one
// member named after its variant ("join", "typed", "kept", "reverted", "whole",
// "refused") whose value is the variant's object.
//
// Reading: fields in any order, unknown fields ignored, or the fields as an array in
// declared order; every field is required except `typed_by`, `gone_by` and `only`,
// which read as empty when absent or null. Versions are u64 and kept exactly.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/typing/wire.h"

namespace zorv_core::typing {

json::Value to_json(Splice const& splice);
json::Value to_json(Run const& run);
json::Value to_json(Typed const& typed);
json::Value to_json(TypingAsk const& ask);
json::Value to_json(TypingStep const& step);

json::Read<Splice> read_splice(json::Value const& value);
json::Read<Run> read_run(json::Value const& value);
json::Read<Typed> read_typed(json::Value const& value);
json::Read<TypingAsk> read_typing_ask(json::Value const& value);
// The reader that records holding a TypingAsk use (core/json/record.h).
inline json::Read<TypingAsk> read_json(json::Value const& value, std::type_identity<TypingAsk>) { return read_typing_ask(value); }
json::Read<TypingStep> read_typing_step(json::Value const& value);
// The reader that records holding a TypingStep use (core/json/record.h).
inline json::Read<TypingStep> read_json(json::Value const& value, std::type_identity<TypingStep>) { return read_typing_step(value); }

}
