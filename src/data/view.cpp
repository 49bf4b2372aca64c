/*
 * Builds one app's list of tables once, in the constructor, and then only searches it. The lookups
 * scan from the front and stop at the first match, so the order the constructor leaves is what
 * lets an own table win over a used app's table of the same name.
 */
#include "data/view.h"

#include <algorithm>

namespace zorv_data::view {

using catalog::CatalogTable;

AppView::AppView(std::string app, std::span<CatalogTable const> tables, std::span<std::string const> uses)
    : m_app(std::move(app)) {
    for (auto const& table : tables) {
        if (table.hidden)
            continue;
        bool const used = std::find(uses.begin(), uses.end(), table.app) != uses.end();
        if (table.app == m_app || used)
            m_tables.push_back(table);
    }
    // Stable, so both groups keep their catalog order: for app a using b, the tables b1, a1, b2,
    // a2 become a1, a2, b1, b2.
    std::stable_partition(m_tables.begin(), m_tables.end(), [&](CatalogTable const& t) { return t.app == m_app; });
}

AppView AppView::alone(std::string app, catalog::Catalog const& catalog) {
    return AppView(std::move(app), catalog.tables, {});
}

CatalogTable const* AppView::table(std::string_view name) const {
    for (auto const& t : m_tables) {
        if (catalog::same_name(t.name, name))
            return &t;
    }
    return nullptr;
}

std::vector<std::string> AppView::table_names() const {
    std::vector<std::string> names;
    for (auto const& t : m_tables)
        names.push_back(t.name);
    return names;
}

CatalogTable const* AppView::table_of(std::string_view app, std::string_view name) const {
    for (auto const& t : m_tables) {
        if (t.app == app && catalog::same_name(t.name, name))
            return &t;
    }
    return nullptr;
}

std::optional<std::string> AppView::refused_read(CatalogTable const&) const { return std::nullopt; }

}
