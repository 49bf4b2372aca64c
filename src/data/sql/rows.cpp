#include "data/sql/rows.h"

#include "core/overloaded.h"
#include "data/sql/catalog.h"

#include <algorithm>

namespace zorv_data::sql {
namespace {

using zorv_core::make_unexpected;

catalog::CatalogColumn const* visible(catalog::CatalogTable const& table, std::string_view name) {
    return table.visible_column(name);
}

zorv_core::Result<Rows, std::string> through(Catalog const& catalog, catalog::CatalogTable const& t,
                                             access::Through const& rule) {
    auto const* m = catalog.table_of(t.app, rule.table);
    if (!m)
        return make_unexpected(t.name + " finds who may see its rows through " + rule.table +
                               ", which is not a table of " + t.app + ".");
    if (!m->access.only_functions_write())
        return make_unexpected(rule.table + " decides who may see rows of " + t.name + ", so only the functions of " +
                               t.app + " may write it: give it .access({ write: \"functions\" }).");
    auto const* own_column = visible(t, rule.column);
    auto const* matching = visible(*m, rule.column);
    if (!own_column || !matching)
        return make_unexpected("through(" + rule.table + ", \"" + rule.column + "\") matches " + rule.column + " of " +
                               t.name + " with " + rule.column + " of " + rule.table +
                               ", so both tables need that column.");
    auto const* member = visible(*m, "member");
    if (!member)
        return make_unexpected("through(" + rule.table + ", \"" + rule.column + "\") finds members in " + rule.table +
                               ".member: give " + rule.table + " a member: text() column holding the member's id.");
    return Rows{Through{m->id, m->physical, member->physical, matching->physical, own_column->physical}};
}

}

bool is_everyone(Rows const& rows) { return std::holds_alternative<Everyone>(rows.rule); }

zorv_core::Result<Rows, std::string> rows_of(Catalog const& catalog, catalog::CatalogTable const& table,
                                             std::vector<access::Rule> const& rules) {
    if (rules.empty() ||
        std::any_of(rules.begin(), rules.end(), [](auto const& r) { return std::holds_alternative<access::Everyone>(r); }))
        return Rows{Everyone{}};
    std::vector<Rows> found;
    for (auto const& rule : rules) {
        auto one = std::visit(
            zorv_core::Overloaded{
                [](access::Everyone const&) -> zorv_core::Result<Rows, std::string> { return Rows{Everyone{}}; },
                [](access::Own const&) -> zorv_core::Result<Rows, std::string> { return Rows{Own{}}; },
                [](access::Role const& r) -> zorv_core::Result<Rows, std::string> { return Rows{Role{r.name}}; },
                [&](access::Through const& r) { return through(catalog, table, r); }},
            rule);
        if (!one)
            return one;
        if (std::find(found.begin(), found.end(), *one) == found.end())
            found.push_back(std::move(*one));
    }
    if (found.size() == 1)
        return found.front();
    return Rows{AnyOf{std::move(found)}};
}

zorv_core::Result<Rows, std::string> changeable(Catalog const& catalog, catalog::CatalogTable const& table) {
    auto r = ZORV_TRY(rows_of(catalog, table, table.access.read));
    Rows w{Nobody{}};
    if (!table.access.only_functions_write())
        w = ZORV_TRY(rows_of(catalog, table, table.access.writer_rules()));
    if (is_everyone(r))
        return w;
    if (is_everyone(w))
        return r;
    if (std::holds_alternative<Nobody>(r.rule) || std::holds_alternative<Nobody>(w.rule))
        return Rows{Nobody{}};
    if (r == w)
        return r;
    return Rows{AllOf{{std::move(r), std::move(w)}}};
}

namespace {
void collect_columns(Rows const& rows, std::vector<std::string>& out) {
    auto add = [&](std::string const& name) {
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    };
    std::visit(zorv_core::Overloaded{[&](Own const&) { add("addedBy"); },
                                     [&](Through const& t) { add(t.column); },
                                     [&](AnyOf const& a) {
                                         for (auto it = a.parts.rbegin(); it != a.parts.rend(); ++it)
                                             collect_columns(*it, out);
                                     },
                                     [&](AllOf const& a) {
                                         for (auto it = a.parts.rbegin(); it != a.parts.rend(); ++it)
                                             collect_columns(*it, out);
                                     },
                                     [](auto const&) {}},
               rows.rule);
}
}

std::vector<std::string> columns_read(Rows const& rows) {
    std::vector<std::string> out;
    collect_columns(rows, out);
    return out;
}

std::vector<catalog::TableId> tables_read(Rows const& rows) {
    return std::visit(zorv_core::Overloaded{[](Through const& t) { return std::vector<catalog::TableId>{t.table}; },
                                            [](AnyOf const& a) {
                                                std::vector<catalog::TableId> out;
                                                for (auto const& p : a.parts)
                                                    for (auto id : tables_read(p))
                                                        out.push_back(id);
                                                return out;
                                            },
                                            [](AllOf const& a) {
                                                std::vector<catalog::TableId> out;
                                                for (auto const& p : a.parts)
                                                    for (auto id : tables_read(p))
                                                        out.push_back(id);
                                                return out;
                                            },
                                            [](auto const&) { return std::vector<catalog::TableId>{}; }},
                      rows.rule);
}

bool names_the_member(Rows const& rows) {
    return std::visit(zorv_core::Overloaded{[](Everyone const&) { return false; }, [](Nobody const&) { return false; },
                                            [](AnyOf const& a) {
                                                return std::any_of(a.parts.begin(), a.parts.end(), names_the_member);
                                            },
                                            [](AllOf const& a) {
                                                return std::any_of(a.parts.begin(), a.parts.end(), names_the_member);
                                            },
                                            [](auto const&) { return true; }},
                      rows.rule);
}

zorv_core::json::Value rows_json(Rows const& rows) {
    using namespace zorv_core::json;
    auto list = [](std::vector<Rows> const& parts) {
        Array out;
        for (auto const& p : parts)
            out.push_back(rows_json(p));
        return out;
    };
    return std::visit(
        zorv_core::Overloaded{
            [](Everyone const&) { return Value("everyone"); }, [](Nobody const&) { return Value("nobody"); },
            [](Own const&) { return Value("own"); },
            [](Role const& r) { return Value(Object{}.add("role", r.name)); },
            [](Through const& t) {
                return Value(Object{}.add("through", Object{}
                                                         .add("table", catalog::table_id_text(t.table))
                                                         .add("physical", t.physical)
                                                         .add("member", t.member)
                                                         .add("matching", t.matching)
                                                         .add("column", t.column)));
            },
            [&](AnyOf const& a) { return Value(Object{}.add("any_of", list(a.parts))); },
            [&](AllOf const& a) { return Value(Object{}.add("all_of", list(a.parts))); }},
        rows.rule);
}

}
