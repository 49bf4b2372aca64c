/*
 * Writes an app manifest as JSON and reads it back. Writing leaves out the optional parts that are
 * unset, false or empty, though the description is written even when empty, and reading fills the
 * same defaults in again. Reading stops at the first problem, and read_manifest orders its steps
 * so that a value that can't be read is told before a missing required key.
 */
#include "core/app_json.h"

#include <array>

namespace zorv_core::app {

namespace {

// Indexed by AppRole when writing, so the texts must keep the enumeration's order.
constexpr std::array<std::string_view, 1> app_role_texts{"layout"};

json::Read<AppRole> read_app_role(json::Value const& value) { return json::read_enum<AppRole>(value, app_role_texts); }

// The value of a key that must be present, read now; whether it is missing is told
// after the other keys, as a missing field is only known once the object has ended.
json::Read<std::optional<std::string>> present_string(json::Fields const& fields, std::string_view key) {
    auto const* found = ZORV_TRY(fields.find(key));
    // An absent key is no error yet: the empty optional lets read_manifest report it later.
    if (!found)
        return std::optional<std::string>{};
    return json::read_string(*found).map([](std::string s) { return std::optional<std::string>(std::move(s)); });
}

}

json::Value to_json(AppManifest const& manifest) {
    json::Object object;
    object.add("id", manifest.id).add("name", manifest.name).add("icon", manifest.icon).add("color", manifest.color);
    object.add("description", manifest.description);
    if (manifest.official)
        object.add("official", true);
    if (manifest.role)
        object.add("role", std::string(app_role_texts[static_cast<std::size_t>(*manifest.role)]));
    if (manifest.forked_from)
        object.add("forkedFrom", *manifest.forked_from);
    if (!manifest.uses.empty())
        object.add("uses", json::strings(manifest.uses));
    if (!manifest.roles.empty())
        object.add("roles", json::strings(manifest.roles));
    return object;
}

json::Read<AppManifest> read_manifest(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct AppManifest"));
    constexpr std::array<std::string_view, 4> required{"id", "name", "icon", "color"};
    std::array<std::optional<std::string>, 4> texts;
    // Missing texts are only noted here. If "name" is missing and "official" holds something
    // unreadable, the error is about "official"; "name" is told once all the other keys have been
    // read.
    for (std::size_t i = 0; i < required.size(); ++i)
        texts[i] = ZORV_TRY(present_string(fields, required[i]));
    AppManifest manifest;
    manifest.description = ZORV_TRY(fields.or_default("description", json::read_string, std::string{}));
    manifest.official = ZORV_TRY(fields.or_default("official", json::read_bool, false));
    manifest.role = ZORV_TRY(fields.optional("role", read_app_role));
    manifest.forked_from = ZORV_TRY(fields.optional("forkedFrom", json::read_string));
    manifest.uses = ZORV_TRY(fields.or_default("uses", json::read_strings, std::vector<std::string>{}));
    manifest.roles = ZORV_TRY(fields.or_default("roles", json::read_strings, std::vector<std::string>{}));
    // Several missing keys give one error, for the first in the order id, name, icon, color. Past
    // this loop all four texts are present, which the dereferences below rely on.
    for (std::size_t i = 0; i < required.size(); ++i) {
        if (!texts[i])
            return make_unexpected(fields.missing(required[i]));
    }
    manifest.id = std::move(*texts[0]);
    manifest.name = std::move(*texts[1]);
    manifest.icon = std::move(*texts[2]);
    manifest.color = std::move(*texts[3]);
    return manifest;
}

std::string manifest_file_text(AppManifest const& manifest) { return json::pretty(to_json(manifest)); }

}
