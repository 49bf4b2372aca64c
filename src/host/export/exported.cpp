/*
 * Turns an export's description into JSON and back, with the space's name and the time set beside
 * the export's own members in one flat object.
 */
#include "host/export/exported.h"

#include "core/json/read.h"

namespace zorv_host::exports {

namespace json = zorv_core::json;

namespace {

json::Read<Description> read(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Description"));
    Description description;
    description.space = ZORV_TRY(fields.required("space", json::read_string));
    description.exported_at = ZORV_TRY(fields.required("exported_at", json::read_string));
    // The export's members lie at the top level, so its reader gets the same whole value,
    // including the two fields already read.
    auto exported = zorv_data::exports::read_exported(value);
    if (!exported) return tl::make_unexpected(json::custom(value, exported.error()));
    description.exported = std::move(*exported);
    return description;
}

}

json::Value to_json(Description const& description) {
    auto whole = zorv_data::exports::to_json(description.exported);
    json::Object out;
    out.add("space", description.space).add("exported_at", description.exported_at);
    // Lifts the members up one level after the two fields, keeping their order; this relies on the
    // export's own to_json giving an object.
    for (auto& member : whole.object()->members) out.add(member.key, member.value);
    return out;
}

zorv_core::Result<Description> read_description(std::string_view text) { return json::read_text(text, read); }

}
