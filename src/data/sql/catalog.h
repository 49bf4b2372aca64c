// catalog: what the compiler asks about the tables an app may name. The compiler only
// reads through it, and the tables it gives stay valid for the whole planning call.
#pragma once

#include "data/catalog.h"
#include "data/view.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sql {

class Catalog {
public:
    virtual ~Catalog();
    virtual std::string const& app() const = 0;
    // A table the app may name, found ignoring ASCII case.
    virtual catalog::CatalogTable const* table(std::string_view name) const = 0;
    virtual std::vector<std::string> table_names() const = 0;
    // The table `name` of app `app` (exact); row rules that go through a table use it.
    virtual catalog::CatalogTable const* table_of(std::string_view app, std::string_view name) const = 0;
    // Why the app may not read `table`, or nothing.
    virtual std::optional<std::string> refused_read(catalog::CatalogTable const& table) const = 0;
};

// The catalog view of one running app as the compiler's Catalog; borrows the view.
class ViewCatalog final : public Catalog {
public:
    explicit ViewCatalog(view::AppView const& view) : m_view(view) {}
    std::string const& app() const override { return m_view.app(); }
    catalog::CatalogTable const* table(std::string_view name) const override { return m_view.table(name); }
    std::vector<std::string> table_names() const override { return m_view.table_names(); }
    catalog::CatalogTable const* table_of(std::string_view app, std::string_view name) const override {
        return m_view.table_of(app, name);
    }
    std::optional<std::string> refused_read(catalog::CatalogTable const& table) const override {
        return m_view.refused_read(table);
    }

private:
    view::AppView const& m_view;
};

}
