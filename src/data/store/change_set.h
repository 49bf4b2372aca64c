// change_set: the parts of a change set, which a store makes one commit: a catalog change,
// a new space definition, the sources of apps, who may use the apps it makes, and rows
// brought from one image to another.
#pragma once

#include "data/catalog.h"
#include "data/roles.h"
#include "data/store/space_definition.h"
#include "data/store/stamp.h"
#include "data/store/step.h"
#include "data/values/image.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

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
    // Role records written in the same transaction, such as the users of a private app
    // the change makes, so they exist exactly when the app does.
    std::vector<roles::RoleChange> roles;
    std::vector<GuardedRow> rows;
};

}
