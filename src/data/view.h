// view: the catalog as one app sees it, for the SQL compiler.
//
// An AppView holds copies of the app's own visible tables, then the visible tables of the
// apps it uses, each group in catalog order. An own table shadows a used app's table of
// the same name (ignoring ASCII case). A view never holds a hidden table, and changing the
// catalog later does not change a view already built.
#pragma once

#include "data/catalog.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::view {

class AppView {
public:
    // Keeps the visible tables of `app` and of the apps in `uses` (exact ids), own first.
    AppView(std::string app, std::span<catalog::CatalogTable const> tables, std::span<std::string const> uses);
    // The app's own visible tables only.
    static AppView alone(std::string app, catalog::Catalog const& catalog);

    std::string const& app() const { return m_app; }
    // The first table of the view named like `name`.
    catalog::CatalogTable const* table(std::string_view name) const;
    std::vector<std::string> table_names() const;
    // The first table of `app` (exact) named like `name`; reaches a shadowed table.
    catalog::CatalogTable const* table_of(std::string_view app, std::string_view name) const;
    // Why the app may not read `table`: never, since such a table is never in the view.
    std::optional<std::string> refused_read(catalog::CatalogTable const& table) const;

    std::vector<catalog::CatalogTable> const& tables() const { return m_tables; }

private:
    std::string m_app;
    std::vector<catalog::CatalogTable> m_tables;
};

}
