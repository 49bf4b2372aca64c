// versions: the catalog, app sources, SQL templates and space definition, each stored as
// a whole new version keyed by the commit that made it; nothing is updated in place.
// Reading a thing as of commit N reads its newest version at or before N; no N means the
// newest. An app version with no files is the version in which the app was removed.
// Readers skip rows of unexpected types rather than fail; SQL failures and JSON that
// does not read back are DataError::Failed.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/space_definition.h"
#include "data/store/stamp.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::history {

using store::ChangeId;
// An app's files at one version: path to content bytes, ordered by path.
using Files = std::map<std::string, std::string>;
// A SQL template: its text parts, around the value slots.
using TemplateParts = std::vector<std::string>;

struct VersionedCatalog {
    std::optional<ChangeId> at;
    catalog::Catalog catalog;
};
struct VersionedSpace {
    std::optional<ChangeId> at;
    store::SpaceDefinition definition;
};

zorv_core::Result<void, DataError> record_catalog(driver::Sql& sql, ChangeId id, catalog::Catalog const& catalog);
// An empty `files` removes the app and forgets every value it stored for any member.
zorv_core::Result<void, DataError> record_sources(driver::Sql& sql, std::string const& app, ChangeId id,
                                                  Files const& files);
// The same template twice is stored once.
zorv_core::Result<void, DataError> record_templates(driver::Sql& sql, std::string const& app, ChangeId id,
                                                    std::vector<TemplateParts> const& templates);
zorv_core::Result<void, DataError> record_space(driver::Sql& sql, ChangeId id,
                                                store::SpaceDefinition const& definition);

// No stored catalog: no id and an empty catalog.
zorv_core::Result<VersionedCatalog, DataError> catalog_at(driver::Sql& sql, std::optional<ChangeId> at);
zorv_core::Result<std::optional<ChangeId>, DataError> sources_version(driver::Sql& sql, std::string const& app,
                                                                      std::optional<ChangeId> at);
// `version` is an exact version as sources_version gives it.
zorv_core::Result<Files, DataError> sources_of(driver::Sql& sql, std::string const& app,
                                               std::optional<ChangeId> version);
zorv_core::Result<std::vector<TemplateParts>, DataError> templates_of(driver::Sql& sql, std::string const& app,
                                                                      std::optional<ChangeId> version);
// The `uses` of the version's app.json; empty when it is missing or does not read.
zorv_core::Result<std::vector<std::string>, DataError> uses_of(driver::Sql& sql, std::string const& app,
                                                               std::optional<ChangeId> version);
zorv_core::Result<std::optional<VersionedSpace>, DataError> space(driver::Sql& sql);
// The apps whose newest version has at least one file, by id.
zorv_core::Result<std::vector<std::string>, DataError> apps(driver::Sql& sql);
// Every kept file any commit still in the store refers to, by hash.
zorv_core::Result<std::vector<zorv_core::files::Hash>, DataError> referred_files(driver::Sql& sql);

}
