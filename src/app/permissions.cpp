/*
 * Keeps the list of grants in memory and mirrors it to permissions.json. Loading parses the file
 * strictly into a list; queries then look only at memory, and changes go to memory first and to
 * the file after. The removing operations all go through keep_only, which differs only in the test
 * it is given. The list sits behind a shared pointer, so a change made through one copy of the
 * handle is seen at once by the others.
 */
#include "app/permissions.h"

#include "app/json_file.h"
#include "core/json/read.h"

#include <algorithm>
#include <array>

namespace zorv_mac::permissions {

namespace json = zorv_core::json;

namespace {

// Indexed by the numeric value of Use, so the order must follow the enumerators. The words are
// also what the file holds: renaming one makes files that use the old word unreadable.
constexpr std::array<std::string_view, 3> use_names{"camera", "microphone", "notifications"};

json::Read<Grant> read_grant(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Grant"));
    Grant grant;
    grant.space = ZORV_TRY(fields.required("space", json::read_string));
    grant.app = ZORV_TRY(fields.required("app", json::read_string));
    grant.use = ZORV_TRY(fields.required("use", [](json::Value const& v) { return json::read_enum<Use>(v, use_names); }));
    return grant;
}

json::Read<Kept> read_kept(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Kept"));
    return Kept{ZORV_TRY(fields.required("grants", [](json::Value const& v) { return json::read_array(v, read_grant); }))};
}

}

std::string_view name(Use use) { return use_names[static_cast<std::size_t>(use)]; }

json::Value to_json(Kept const& kept) {
    json::Array grants;
    for (auto const& grant : kept.grants)
        grants.push_back(json::Object{}.add("space", grant.space).add("app", grant.app).add("use", name(grant.use)));
    return json::Object{}.add("grants", std::move(grants));
}

std::optional<Kept> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    auto kept = read_kept(*value);
    if (!kept)
        return std::nullopt;
    return std::move(kept).value();
}

Permissions Permissions::load(std::filesystem::path const& root) {
    auto file = root / "permissions.json";
    auto const text = json_file::read(file);
    // One bad grant makes read refuse the whole text, so a damaged file allows nothing rather than
    // part of its list.
    auto kept = text ? read(*text) : std::nullopt;
    return Permissions(std::move(file), kept.value_or(Kept{}));
}

bool Permissions::allows(std::string_view space, std::string_view app, Use use) const {
    return std::any_of(grants().begin(), grants().end(),
                       [&](Grant const& g) { return g.space == space && g.app == app && g.use == use; });
}

zorv_core::Result<void> Permissions::allow(std::string space, std::string app, Use use) {
    if (allows(space, app, use))
        return {};
    m_kept->grants.push_back(Grant{std::move(space), std::move(app), use});
    return save();
}

zorv_core::Result<void> Permissions::take_back(Grant const& grant) {
    return keep_only([&](Grant const& g) { return g != grant; });
}

zorv_core::Result<void> Permissions::forget_app(std::string_view space, std::string_view app) {
    // A grant goes only when both parts match: the same app in another space keeps its grants.
    return keep_only([&](Grant const& g) { return g.space != space || g.app != app; });
}

zorv_core::Result<void> Permissions::forget_space(std::string_view space) {
    return keep_only([&](Grant const& g) { return g.space != space; });
}

zorv_core::Result<void> Permissions::keep_only(std::function<bool(Grant const&)> const& keep) {
    // A reference into the shared list, not a copy, so the erase reaches each handle that shares
    // it.
    auto& grants = m_kept->grants;
    auto const before = grants.size();
    std::erase_if(grants, [&](Grant const& g) { return !keep(g); });
    if (grants.size() == before)
        return {};
    return save();
}

zorv_core::Result<void> Permissions::save() const { return json_file::write(m_file, to_json(*m_kept)); }

}
