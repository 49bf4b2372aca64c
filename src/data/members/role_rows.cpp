// Reading and writing the three role tables.
#include "data/members.h"

#include "core/json/read.h"
#include "core/overloaded.h"
#include "core/roles_json.h"
#include "data/members/cells.h"

#include <array>

namespace zorv_data::members {

namespace {

using driver::SqlValue;
using zorv_core::make_unexpected;
namespace core_roles = zorv_core::roles;

// Maps the role tables to roles::Roles and back. Reading sorts the rows of _zorv_roles into three
// kinds by their text alone, then adds each app's changers and users. Writing goes through
// change_roles, which hands each kind of change to one helper. Defaults are stored as the absence
// of a row: a plain member, an app changed by members and an app with default users have none, so
// going back to a default is a delete.
void add_role_row(roles::Roles& roles, std::string const& member, std::string const& role) {
    if (role == roles::every_app_role) {
        roles.every_app_role.insert(member);
        return;
    }
    if (auto space_role = core_roles::read_space_role(role)) {
        roles.space_roles[member] = *space_role;
        return;
    }
    roles.app_roles[member].push_back(role);
}

// Text that doesn't read gives nothing, and roles() then leaves the app without an entry instead
// of failing.
std::optional<core_roles::AppUsers> users_from(std::string const& text) {
    auto read = zorv_core::json::read_text(text, core_roles::read_app_users);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

// The space-role names a member row may hold, written as SQL literals. They come from
// this fixed table, never from input.
std::string literal(roles::SpaceRole role) { return "'" + std::string(core_roles::text(role)) + "'"; }

// Member is missing because give_space_role never writes a row for it.
std::string space_role_literals() {
    return literal(roles::SpaceRole::Owner) + ", " + literal(roles::SpaceRole::Admin) + ", " +
           literal(roles::SpaceRole::Guest);
}

Result<> give_space_role(driver::Sql& sql, roles::change::SpaceRole const& change) {
    std::array<SqlValue, 1> const member{change.member};
    // Making someone owner first turns every other owner into an admin, so the space ends with one
    // owner. If b becomes owner while a is, a's row changes to admin and b gets the owner row. OR
    // REPLACE lets the update win where the new admin row would clash with one already there.
    if (change.role == roles::SpaceRole::Owner) {
        auto const demote = "UPDATE OR REPLACE _zorv_roles SET role = " + literal(roles::SpaceRole::Admin) +
                            " WHERE role = " + literal(roles::SpaceRole::Owner) + " AND member <> ?1";
        ZORV_TRY(sql.execute(demote, member));
    }
    // Removes only the space-role rows; the member's app roles live in the same table and must
    // stay. Clearing first also keeps a member from holding two space roles.
    auto const clear = "DELETE FROM _zorv_roles WHERE member = ?1 AND role IN (" + space_role_literals() + ")";
    ZORV_TRY(sql.execute(clear, member));
    // For a plain member the delete above is the whole change.
    if (change.role == roles::SpaceRole::Member)
        return {};
    std::array<SqlValue, 2> const row{change.member, std::string(core_roles::text(change.role))};
    return sql.execute("INSERT INTO _zorv_roles (member, role) VALUES (?1, ?2)", row);
}

// Can be repeated without harm: giving a role already held and taking one not held both succeed
// and change nothing. It stores the text as it comes, so checking the name is up to change_roles.
Result<> hold_role(driver::Sql& sql, std::string const& member, std::string const& role, bool held) {
    std::array<SqlValue, 2> const row{member, role};
    if (held)
        return sql.execute("INSERT INTO _zorv_roles (member, role) VALUES (?1, ?2) ON CONFLICT DO NOTHING", row);
    return sql.execute("DELETE FROM _zorv_roles WHERE member = ?1 AND role = ?2", row);
}

Result<> choose_changers(driver::Sql& sql, roles::change::Changers const& change) {
    // Members is the default, so choosing it drops the app's row.
    if (change.changers == roles::AppChangers::Members) {
        std::array<SqlValue, 1> const app{change.app};
        return sql.execute("DELETE FROM _zorv_changers WHERE app = ?1", app);
    }
    std::array<SqlValue, 2> const row{change.app, std::string(core_roles::text(change.changers))};
    return sql.execute("INSERT INTO _zorv_changers (app, changers) VALUES (?1, ?2) "
                       "ON CONFLICT (app) DO UPDATE SET changers = excluded.changers",
                       row);
}

Result<> choose_users(driver::Sql& sql, roles::change::Users const& change) {
    // Default users are likewise kept as no row; anything else replaces the app's whole JSON text,
    // not single names in it.
    if (core_roles::is_default(change.users)) {
        std::array<SqlValue, 1> const app{change.app};
        return sql.execute("DELETE FROM _zorv_users WHERE app = ?1", app);
    }
    std::array<SqlValue, 2> const row{change.app, zorv_core::json::compact(core_roles::to_json(change.users))};
    return sql.execute("INSERT INTO _zorv_users (app, users) VALUES (?1, ?2) "
                       "ON CONFLICT (app) DO UPDATE SET users = excluded.users",
                       row);
}

}

// Builds the roles afresh from three queries on every call. Cells that are not text, unknown
// changer words and unreadable user lists are skipped one row at a time, so one bad row doesn't
// hide the others; only a failed query is an error.
Result<roles::Roles> roles(driver::Sql& sql) {
    roles::Roles roles;
    auto const held = ZORV_TRY(sql.query("SELECT member, role FROM _zorv_roles ORDER BY member, role", {}));
    for (auto const& row : held.rows) {
        auto const* member = members::text(row, 0);
        auto const* role = members::text(row, 1);
        if (member && role)
            add_role_row(roles, *member, *role);
    }
    auto const changers = ZORV_TRY(sql.query("SELECT app, changers FROM _zorv_changers ORDER BY app", {}));
    for (auto const& row : changers.rows) {
        auto const* app = members::text(row, 0);
        auto const* word = members::text(row, 1);
        if (!app || !word)
            continue;
        if (auto read = core_roles::read_app_changers(*word))
            roles.changers[*app] = *read;
    }
    auto const users = ZORV_TRY(sql.query("SELECT app, users FROM _zorv_users ORDER BY app", {}));
    for (auto const& row : users.rows) {
        auto const* app = members::text(row, 0);
        auto const* text = members::text(row, 1);
        if (!app || !text)
            continue;
        if (auto read = users_from(*text))
            roles.users[*app] = std::move(*read);
    }
    return roles;
}

Result<> change_roles(driver::Sql& sql, roles::RoleChange const& change) {
    return std::visit(
        zorv_core::Overloaded{
            [&](roles::change::SpaceRole const& c) { return give_space_role(sql, c); },
            [&](roles::change::AppRole const& c) -> Result<> {
                // Must run before the row is written: add_role_row tells the kinds apart by text,
                // so an app role named like a space role would be read back as that space role.
                // The check applies to taking a role away as well.
                if (auto problem = core_roles::app_role_problem(c.role))
                    return make_unexpected(DataError::refused(std::move(*problem)));
                return hold_role(sql, c.member, c.role, c.held);
            },
            [&](roles::change::EveryAppRole const& c) {
                // The mark for every app role sits in the role column like a name. It is a
                // constant, not a chosen name, so it skips the check above.
                return hold_role(sql, c.member, std::string(roles::every_app_role), c.held);
            },
            [&](roles::change::Changers const& c) { return choose_changers(sql, c); },
            [&](roles::change::Users const& c) { return choose_users(sql, c); },
        },
        change);
}

}
