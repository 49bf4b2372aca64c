// records: what crosses the store's operations besides stamps: versioned values, what a
// commit changed, the registration of a watcher, and the parts of a change set.
#pragma once

#include "data/catalog.h"
#include "data/store/space_definition.h"
#include "data/store/stamp.h"
#include "data/store/step.h"
#include "data/values/image.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

template<class T>
struct Versioned {
    std::optional<ChangeId> at;  // the commit that last recorded the value
    T value;
};

// What one commit or one change of people changed, handed to every watcher.
struct Changed {
    std::optional<ChangeId> change;
    std::vector<catalog::TableId> tables;
    std::vector<std::string> apps;
    bool catalog = false;
    bool space = false;
    bool members = false;
    bool operator==(Changed const&) const = default;
};

using Watcher = std::function<void(Changed const&)>;

// The answer of a read: rows keyed by result column name, in the order SQLite gave them,
// and the tables the read reads, so the caller can read again when a commit changes one.
struct QueryRows {
    std::vector<zorv_core::json::Object> rows;
    std::vector<catalog::TableId> tables;
    bool operator==(QueryRows const&) const = default;
};

// The answer of a write: its commit, none when it changed nothing, and the rows its
// statements changed.
struct Written {
    std::optional<ChangeId> commit;
    std::uint64_t rows = 0;
    bool operator==(Written const&) const = default;
};

// A watcher's registration: dropping it removes the watcher, once. Its action does
// nothing when the store is already gone.
class Watch {
public:
    Watch() = default;
    explicit Watch(std::function<void()> remove) : m_remove(std::move(remove)) {}
    Watch(Watch&& other) noexcept : m_remove(std::exchange(other.m_remove, nullptr)) {}
    Watch& operator=(Watch&& other) noexcept;
    Watch(Watch const&) = delete;
    Watch& operator=(Watch const&) = delete;
    ~Watch();

private:
    std::function<void()> m_remove;
};

// One row to bring from one image to another; no `before`: the row is expected not to
// exist; no `after`: the row is removed.
struct GuardedRow {
    std::optional<values::RowImage> before;
    std::optional<values::RowImage> after;
    catalog::TableId table_id;
    std::int64_t row_id = 0;
};

struct CatalogChange {
    std::optional<ChangeId> was;  // the catalog version the change was made against
    std::vector<Step> steps;
    catalog::Catalog catalog;
};
struct SpaceChange {
    std::optional<ChangeId> was;
    SpaceDefinition definition;
};
struct SourcesChange {
    std::string app;
    std::optional<ChangeId> was;                // none for a new app
    std::map<std::string, std::string> files;   // path to bytes; empty removes the app
    std::vector<std::vector<std::string>> templates;
};

// A change set; its parts are independent and an absent part changes nothing.
struct Apply {
    std::optional<ChangeId> undoes;
    std::optional<CatalogChange> catalog;
    std::optional<SpaceChange> space;
    std::vector<SourcesChange> sources;
    std::vector<GuardedRow> rows;
};

}
