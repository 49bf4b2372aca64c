/*
 * Works out what a catalog's access rules imply, from values in memory and without running a
 * query. One half walks the `through` rules with a shared helper, which feeds both the index list
 * and the list of member columns. The other half first condenses the space's roles into one
 * member's MemberRoles, then tests a table's read or write rules against it. In that half the app
 * check comes before the rules, so a member who may not use an app gets no from each of its
 * tables.
 */
#include "data/access/decisions.h"

#include <algorithm>

namespace zorv_data::access {

using catalog::CatalogTable;

namespace {

bool has_own(Access const& access) {
    auto const rules = access.rules();
    return std::any_of(rules.begin(), rules.end(), [](Rule const& rule) { return std::holds_alternative<Own>(rule); });
}

// The first visible table of the same app named like the rule's table.
CatalogTable const* through_table(std::span<CatalogTable const> tables, CatalogTable const& from, Through const& rule) {
    for (auto const& table : tables) {
        if (!table.hidden && table.app == from.app && catalog::same_name(table.name, rule.table))
            return &table;
    }
    return nullptr;
}

// Calls fn(table, rule, named table, its member column) for every `through` rule of every
// visible table, read rules first, whose named table exists and has a visible member column.
template<class Fn>
void for_each_through(std::span<CatalogTable const> tables, Fn&& fn) {
    for (auto const& table : tables) {
        if (table.hidden)
            continue;
        for (auto const& rule : table.access.rules()) {
            // Each lookup runs only when the one before it found something, so a null `member`
            // covers a rule of another kind, a table that is not found and a missing member column
            // alike.
            auto const* through = std::get_if<Through>(&rule.get());
            auto const* named = through ? through_table(tables, table, *through) : nullptr;
            auto const* member = named ? named->visible_column("member") : nullptr;
            if (member)
                fn(table, *through, *named, *member);
        }
    }
}

void add(std::vector<RuleIndex>& indexes, RuleIndex index) {
    // Equality covers the order of the columns too, so an index on (a, b) and one on (b, a) both
    // stay.
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        indexes.push_back(std::move(index));
}

}

std::vector<RuleIndex> rule_indexes(std::span<CatalogTable const> tables) {
    std::vector<RuleIndex> indexes;
    for (auto const& table : tables) {
        if (!table.hidden && has_own(table.access))
            add(indexes, {table.physical, {"addedBy"}});
    }
    for_each_through(tables, [&](CatalogTable const& table, Through const& rule, CatalogTable const& named,
                                 catalog::CatalogColumn const& member) {
        // The rule's column has to exist on both sides of the join. When either is missing,
        // neither index is added.
        auto const* own_column = table.visible_column(rule.column);
        auto const* their_column = named.visible_column(rule.column);
        if (!own_column || !their_column)
            return;
        // For a rule on `tasks` through `teams` by `team`, this adds teams(member, team) and the
        // next line adds tasks(team).
        add(indexes, {named.physical, {member.physical, their_column->physical}});
        add(indexes, {table.physical, {own_column->physical}});
    });
    return indexes;
}

std::vector<MemberColumn> member_columns(std::span<CatalogTable const> tables) {
    std::vector<MemberColumn> found;
    for_each_through(tables, [&](CatalogTable const&, Through const&, CatalogTable const& named,
                                 catalog::CatalogColumn const& member) {
        // Tables are told apart by id, since several rules may read through one table. The stored
        // pointer leads into `tables`, so the span's elements must outlive the result.
        bool const listed =
            std::any_of(found.begin(), found.end(), [&](MemberColumn const& m) { return m.table->id == named.id; });
        if (!listed)
            found.push_back({&named, member.physical});
    });
    return found;
}

namespace {

bool holds(MemberRoles const& member, std::string const& role) {
    return std::find(member.app_roles.begin(), member.app_roles.end(), role) != member.app_roles.end();
}

bool may_write(CatalogTable const& table, MemberRoles const& member) {
    auto const* writers = std::get_if<Members>(&table.access.write);
    if (!writers || !member.may_use(table.app))
        return false;
    if (member.holds_every_role || writers->rules.empty())
        return true;
    // A rule that is not a role counts as a yes, because roles alone can't rule it out. With the
    // rules {editor role, own} a member without roles passes; with {editor role} alone they don't.
    return std::any_of(writers->rules.begin(), writers->rules.end(), [&](Rule const& rule) {
        auto const* role = std::get_if<Role>(&rule);
        return !role || holds(member, role->name);
    });
}

}

MemberRoles member_roles(roles::Roles const& roles, std::string const& member) {
    MemberRoles held;
    // The member's id is copied into the function, so the caller's string may go away.
    held.may_use = [&roles, member](std::string_view app) { return roles.may_use(app, member); };
    held.holds_every_role = roles.every_app_role.contains(member);
    if (auto found = roles.app_roles.find(member); found != roles.app_roles.end())
        held.app_roles = found->second;
    return held;
}

bool can_read_all_rows(CatalogTable const& table, MemberRoles const& member) {
    if (!member.may_use(table.app))
        return false;
    if (member.holds_every_role || table.access.read.empty())
        return true;
    return std::any_of(table.access.read.begin(), table.access.read.end(), [&](Rule const& rule) {
        if (std::holds_alternative<Everyone>(rule))
            return true;
        auto const* role = std::get_if<Role>(&rule);
        return role && holds(member, role->name);
    });
}

bool change_is_undoable(bool already_undone, std::span<catalog::TableId const> touched,
                        catalog::Catalog const& catalog, MemberRoles const& member) {
    if (already_undone)
        return false;
    // One refusing table is enough for a no, and an empty `touched` gives yes.
    for (auto id : touched) {
        auto const* table = catalog.table(id);
        if (table && !may_write(*table, member))
            return false;
    }
    return true;
}

}
