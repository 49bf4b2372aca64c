/*
 * Writes fault kinds, source positions and faults as JSON values and reads them back. A fault is
 * built from the forms of its kind and its position on both sides, so a key renamed in a writer
 * must be renamed in its reader too.
 */
#include "core/fault_json.h"

#include "core/fingerprint_json.h"

namespace zorv_core::fault {

using json::Fields;
using json::Read;
using json::Value;

json::Value to_json(FaultKind kind) { return std::string(text(kind)); }

json::Value to_json(SourceAt const& at) {
    return json::Object{}.add("file", zorv_core::to_json(at.file)).add("line", at.line).add("column", at.column);
}

json::Value to_json(Fault const& fault) {
    return json::Object{}.add("kind", to_json(fault.kind)).add("at", fault.at ? to_json(*fault.at) : Value(nullptr));
}

// The texts pair with the enumeration by index: "type_error" stands at index 1, as TypeError does.
// A new kind therefore needs its text at the same index.
Read<FaultKind> read_fault_kind(Value const& value) { return json::read_enum<FaultKind>(value, fault_kind_texts); }

Read<SourceAt> read_source_at(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct SourceAt"));
    SourceAt at;
    at.file = ZORV_TRY(fields.required("file", read_fingerprint));
    at.line = ZORV_TRY(fields.required("line", json::read_u32));
    at.column = ZORV_TRY(fields.required("column", json::read_u32));
    return at;
}

Read<Fault> read_fault(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Fault"));
    Fault fault;
    fault.kind = ZORV_TRY(fields.required("kind", read_fault_kind));
    fault.at = ZORV_TRY(fields.optional("at", read_source_at));
    return fault;
}

}
