/*
 * Parses app.json text and checks its fields in order, ending at the first that fails; a syntax
 * error and a field error both reach the caller as text.
 */
#include "runtime/app_manifest.h"

namespace zorv_runtime {

namespace json = zorv_core::json;

json::Read<AppManifest> read_app_manifest(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct AppManifest"));
    AppManifest manifest;
    manifest.id = ZORV_TRY(fields.required("id", json::read_string));
    // These must be present as strings, but their values are dropped, as AppManifest has no fields
    // for them.
    for (auto key : {"name", "icon", "color"})
        ZORV_TRY(fields.required(key, json::read_string));
    static constexpr std::string_view roles[] = {"layout"};
    // The list holds one role, so a role that reads without error is "layout" and its presence
    // alone sets the flag; with a second entry the value would have to be compared.
    auto role = ZORV_TRY(fields.optional("role", [](json::Value const& v) { return json::read_variant(v, roles); }));
    manifest.layout = role.has_value();
    manifest.uses = ZORV_TRY(fields.or_default(
        "uses", [](json::Value const& v) { return json::read_array(v, json::read_string); }, std::vector<std::string>{}));
    return manifest;
}

zorv_core::Result<AppManifest, std::string> parse_app_manifest(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return tl::make_unexpected(value.error().to_string());
    auto manifest = read_app_manifest(*value);
    if (!manifest)
        return tl::make_unexpected(manifest.error().to_string());
    return std::move(*manifest);
}

}
