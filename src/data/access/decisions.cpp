#include "data/access/decisions.h"

#include <algorithm>

namespace zorv_data::access {

using catalog::CatalogTable;

namespace {

// The rules of `read`, then those of the writers when members write.
template<class Fn>
void for_each_rule(Access const& access, Fn&& fn) {
    for (auto const& rule : access.rules())
        fn(rule.get());
}

bool has_own(Access const& access) {
    bool found = false;
    for_each_rule(access, [&](Rule const& rule) { found = found || std::holds_alternative<Own>(rule); });
    return found;
}

// The first visible table of the same app named like the rule's table.
CatalogTable const* through_table(std::span<CatalogTable const> tables, CatalogTable const& from, Through const& rule) {
    for (auto const& table : tables) {
        if (!table.hidden && table.app == from.app && catalog::same_name(table.name, rule.table))
            return &table;
    }
    return nullptr;
}

void add(std::vector<RuleIndex>& indexes, RuleIndex index) {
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
    for (auto const& table : tables) {
        if (table.hidden)
            continue;
        for_each_rule(table.access, [&](Rule const& rule) {
            auto const* through = std::get_if<Through>(&rule);
            if (!through)
                return;
            auto const* named = through_table(tables, table, *through);
            if (!named)
                return;
            auto const* own_column = table.visible_column(through->column);
            auto const* their_column = named->visible_column(through->column);
            auto const* member = named->visible_column("member");
            if (!member || !own_column || !their_column)
                return;
            add(indexes, {named->physical, {member->physical, their_column->physical}});
            add(indexes, {table.physical, {own_column->physical}});
        });
    }
    return indexes;
}

std::vector<MemberColumn> member_columns(std::span<CatalogTable const> tables) {
    std::vector<MemberColumn> found;
    for (auto const& table : tables) {
        if (table.hidden)
            continue;
        for_each_rule(table.access, [&](Rule const& rule) {
            auto const* through = std::get_if<Through>(&rule);
            if (!through)
                return;
            auto const* named = through_table(tables, table, *through);
            auto const* member = named ? named->visible_column("member") : nullptr;
            if (!member)
                return;
            bool const listed = std::any_of(found.begin(), found.end(),
                                            [&](MemberColumn const& m) { return m.table->id == named->id; });
            if (!listed)
                found.push_back({named, member->physical});
        });
    }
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
    if (member.holds_every_role)
        return true;
    return std::any_of(writers->rules.begin(), writers->rules.end(), [&](Rule const& rule) {
        auto const* role = std::get_if<Role>(&rule);
        return !role || holds(member, role->name);
    });
}

}

bool can_read_all_rows(CatalogTable const& table, MemberRoles const& member) {
    if (!member.may_use(table.app))
        return false;
    if (member.holds_every_role)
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
    for (auto id : touched) {
        auto const* table = catalog.table(id);
        if (table && !may_write(*table, member))
            return false;
    }
    return true;
}

}
