/*
 * Answers what the membership steps ask again and again: who is a current member, whether the
 * asker runs the space, and which apps and app roles exist now. The member and role checks look
 * only at the lists loaded into Asking, while the app lookups query the store on each call.
 */
#include "data/members/asking.h"

#include "core/app_json.h"
#include "data/history/versions.h"
#include "data/members/cells.h"

#include <algorithm>
#include <array>

namespace zorv_data::members {

namespace {

using driver::SqlValue;

std::optional<zorv_core::app::AppManifest> manifest_from(std::string const& text) {
    auto read = zorv_core::json::read_text(text, zorv_core::app::read_manifest);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

}

std::optional<Who> Asking::current(std::string_view member) const {
    for (auto const& record : members)
        if (record.member.id == member && !record.left_at)
            return Who{record.member.id, record.member.name};
    return std::nullopt;
}

// Nothing means the asker may go on; a value is the refusal to hand back.
std::optional<Refused> Asking::runs_the_space() const {
    auto const role = roles.role_of(asker_id());
    if (role == roles::SpaceRole::Owner || role == roles::SpaceRole::Admin)
        return std::nullopt;
    return Refused{RefusalKind::NotYourRole, "only the space's owner and its admins do this"};
}

Answer<void> Asking::audit(audit::Audited const& what) const { return audit::append(sql, asker.asker, what); }

std::string role_name(roles::SpaceRole role) { return std::string(zorv_core::roles::text(role)); }

Refused no_such_member() { return {RefusalKind::NoSuchMember, "this account is not a member of the space"}; }

// The two optionals differ: an empty outer one means the app has no files at its newest version,
// an empty `manifest` inside means the app exists but its app.json is missing or unreadable.
Answer<std::optional<CurrentApp>> current_app(driver::Sql& sql, std::string const& app) {
    auto const version = ZORV_TRY(history::sources_version(sql, app, std::nullopt));
    auto const files = ZORV_TRY(history::sources_of(sql, app, version));
    if (files.empty())
        return std::optional<CurrentApp>{};
    CurrentApp current;
    if (auto found = files.find("app.json"); found != files.end())
        current.manifest = manifest_from(found->second);
    return std::optional<CurrentApp>{std::move(current)};
}

// The query takes each app at its newest commit and only if that commit has files, so an app whose
// files are all gone adds no names.
Answer<std::vector<std::string>> named_roles(driver::Sql& sql) {
    auto const apps = ZORV_TRY(sql.query(
        "SELECT s.app FROM _zorv_sources s WHERE s.commit_id = (SELECT max(l.commit_id) FROM _zorv_sources l WHERE "
        "l.app = s.app) AND EXISTS (SELECT 1 FROM _zorv_source_files f WHERE f.app = s.app AND f.commit_id = "
        "s.commit_id) ORDER BY s.app",
        {}));
    std::vector<std::string> names;
    for (auto const& row : apps.rows) {
        auto const* app = members::text(row, 0);
        if (!app)
            continue;
        auto const current = ZORV_TRY(current_app(sql, *app));
        if (current && current->manifest)
            names.insert(names.end(), current->manifest->roles.begin(), current->manifest->roles.end());
    }
    // unique drops only neighbouring repeats, so the sort must come first; hold_app_role's binary
    // search needs this order too.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Roles are read after record_made, which may have just changed them. Someone who already has
// every app role is left alone, so a repeated call writes nothing here.
Answer<void> record_the_one_person(driver::Sql& sql, audit::Asker const& person) {
    ZORV_TRY(record_made(sql, person));
    auto const held = ZORV_TRY(roles(sql));
    if (held.every_app_role.contains(person.who.id))
        return {};
    return change_roles(sql, roles::change::EveryAppRole{person.who.id, true});
}

}
