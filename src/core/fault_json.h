// fault_json: JSON forms of the fault records.
//
// FaultKind: its text ("type_error"). SourceAt: {"file" (the fingerprint's 32 hex
// digits), "line", "column"}. Fault: {"kind", "at"}, "at" null when absent. A
// FaultReport has no form of its own: the cloud protocol writes its parts.
//
// The program writes these; the readers serve a space that receives them.
#pragma once

#include "core/fault.h"
#include "core/json.h"
#include "core/json/read.h"

namespace zorv_core::fault {

json::Value to_json(FaultKind kind);
json::Value to_json(SourceAt const& at);
json::Value to_json(Fault const& fault);

json::Read<FaultKind> read_fault_kind(json::Value const& value);
json::Read<SourceAt> read_source_at(json::Value const& value);
json::Read<Fault> read_fault(json::Value const& value);
// The reader that records holding a Fault use (core/json/record.h).
inline json::Read<Fault> read_json(json::Value const& value, std::type_identity<Fault>) { return read_fault(value); }

}
