/*
 * Writes and reads the versions of a space's catalog, app sources, templates and definition, each
 * stored under the id of the commit that made it. The record functions add rows for a commit and
 * open no transaction, so a failure midway leaves its rows for the caller to roll back. A read at
 * a commit takes the newest version at or before it. For an app this takes two steps:
 * sources_version() finds the id, and sources_of(), templates_of() and uses_of() then read exactly
 * that version.
 */
#include "data/history/versions.h"

#include "core/app_json.h"
#include "core/fingerprint.h"
#include "core/json/read.h"
#include "data/history/commits.h"

namespace zorv_data::history {

using driver::Blob;
using driver::SqlValue;
using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

// No commit becomes SQL NULL, which the `IS NULL` tests in the queries below take as "the newest".
SqlValue version_value(std::optional<ChangeId> at) {
    return at ? change_id_value(*at) : SqlValue{nullptr};
}

// SQLite integers are signed; a negative one reads as 0 instead of being cast to some other id.
ChangeId change_id_of(std::int64_t n) {
    return n < 0 ? 0 : static_cast<ChangeId>(n);
}

DataError unreadable(std::string what, zorv_core::Error const& error) {
    return DataError::failed(zorv_core::Error(error).context(std::move(what)));
}

// The content column is a BLOB in a STRICT table, which refuses text, so the bytes are wrapped to
// be bound as a blob.
Blob blob_of(std::string const& bytes) {
    return Blob{{bytes.begin(), bytes.end()}};
}

}

// Stores the whole catalog, not a difference, so one row is enough to read a version. A second
// catalog for the same commit breaks the primary key and is returned as an error.
Result<void, DataError> record_catalog(driver::Sql& sql, ChangeId id, catalog::Catalog const& catalog) {
    std::array<SqlValue, 2> values{change_id_value(id), catalog::catalog_text(catalog)};
    return sql.execute("INSERT INTO _zorv_catalogs (commit_id, catalog) VALUES (?1, ?2)", values);
}

Result<void, DataError> record_sources(driver::Sql& sql, std::string const& app, ChangeId id, Files const& files) {
    std::array<SqlValue, 2> version{app, change_id_value(id)};
    // Written even when there are no files: this row alone says that the app has a version at this
    // commit, and without it sources_version() would go on finding the older one.
    ZORV_TRY(sql.execute("INSERT INTO _zorv_sources (app, commit_id) VALUES (?1, ?2)", version));
    // An empty version means the app is gone from this commit on, so its stored values go too.
    // They carry no commit id, so an earlier version of the app does not bring them back.
    if (files.empty()) {
        std::array<SqlValue, 1> owner{app};
        return sql.execute("DELETE FROM _zorv_stored WHERE app = ?1", owner);
    }
    // Each version holds all its files in full, including those that did not change.
    for (auto const& [path, content] : files) {
        std::array<SqlValue, 4> values{app, change_id_value(id), path, blob_of(content)};
        ZORV_TRY(sql.execute(
            "INSERT INTO _zorv_source_files (app, commit_id, path, content) VALUES (?1, ?2, ?3, ?4)", values));
    }
    return {};
}

Result<void, DataError> record_templates(driver::Sql& sql, std::string const& app, ChangeId id,
                                         std::vector<TemplateParts> const& templates) {
    for (auto const& parts : templates) {
        // The key is made from the parts themselves, so equal templates in one app share a
        // fingerprint. Of three templates with two alike, two rows are stored and the conflict
        // clause drops the repeat.
        auto const fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)).fmt();
        std::array<SqlValue, 4> values{app, change_id_value(id), fingerprint, json::compact(json::strings(parts))};
        ZORV_TRY(sql.execute("INSERT INTO _zorv_templates (app, commit_id, fingerprint, parts) "
                             "VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING",
                             values));
    }
    return {};
}

Result<void, DataError> record_space(driver::Sql& sql, ChangeId id, store::SpaceDefinition const& definition) {
    std::array<SqlValue, 2> values{change_id_value(id), json::compact(store::space_definition_json(definition))};
    return sql.execute("INSERT INTO _zorv_spaces (commit_id, definition) VALUES (?1, ?2)", values);
}

// With catalogs recorded at 3 and 9, asking at 5 gives the one of 3, asking without a commit gives
// the one of 9, and asking at 2 gives a default VersionedCatalog.
Result<VersionedCatalog, DataError> catalog_at(driver::Sql& sql, std::optional<ChangeId> at) {
    std::array<SqlValue, 1> values{version_value(at)};
    auto rows = ZORV_TRY(sql.query("SELECT commit_id, catalog FROM _zorv_catalogs WHERE ?1 IS NULL OR "
                                   "commit_id <= ?1 ORDER BY commit_id DESC LIMIT 1",
                                   values));
    if (rows.rows.empty())
        return VersionedCatalog{};
    auto const& row = rows.rows.front();
    VersionedCatalog found;
    if (auto const* id = std::get_if<std::int64_t>(&row.at(0)))
        found.at = change_id_of(*id);
    auto const* text = std::get_if<std::string>(&row.at(1));
    auto parsed = catalog::parse_catalog(text ? *text : std::string());
    // Text that does not parse is an error, so a damaged catalog is not mistaken for a space that
    // has none yet.
    if (!parsed)
        return zorv_core::make_unexpected(unreadable("read the stored catalog", parsed.error()));
    found.catalog = std::move(*parsed);
    return found;
}

Result<std::optional<ChangeId>, DataError> sources_version(driver::Sql& sql, std::string const& app,
                                                           std::optional<ChangeId> at) {
    std::array<SqlValue, 2> values{app, version_value(at)};
    auto rows = ZORV_TRY(sql.query(
        "SELECT max(commit_id) FROM _zorv_sources WHERE app = ?1 AND (?2 IS NULL OR commit_id <= ?2)", values));
    // max() over no rows still gives one row, holding NULL, so an app with no version by then
    // shows up as a missing integer and not as an empty result.
    if (auto n = first_integer(rows))
        return std::optional{change_id_of(*n)};
    return std::optional<ChangeId>{};
}

// The version must be one that sources_version() returned. The match is exact: for an app recorded
// at 4, asking for 6 finds no files, though 4 is what counts at 6.
Result<Files, DataError> sources_of(driver::Sql& sql, std::string const& app, std::optional<ChangeId> version) {
    if (!version)
        return Files{};
    std::array<SqlValue, 2> values{app, change_id_value(*version)};
    auto rows = ZORV_TRY(sql.query(
        "SELECT path, content FROM _zorv_source_files WHERE app = ?1 AND commit_id = ?2 ORDER BY path", values));
    Files files;
    for (auto const& row : rows.rows) {
        auto const* path = std::get_if<std::string>(&row.at(0));
        auto const* content = std::get_if<Blob>(&row.at(1));
        if (path && content)
            files[*path] = std::string(content->bytes.begin(), content->bytes.end());
    }
    return files;
}

// Templates come back ordered by fingerprint, not in the order they were recorded, and without
// repeats.
Result<std::vector<TemplateParts>, DataError> templates_of(driver::Sql& sql, std::string const& app,
                                                           std::optional<ChangeId> version) {
    if (!version)
        return std::vector<TemplateParts>{};
    std::array<SqlValue, 2> values{app, change_id_value(*version)};
    auto rows = ZORV_TRY(sql.query(
        "SELECT parts FROM _zorv_templates WHERE app = ?1 AND commit_id = ?2 ORDER BY fingerprint", values));
    std::vector<TemplateParts> templates;
    for (auto const& row : rows.rows) {
        auto const* text = std::get_if<std::string>(&row.at(0));
        if (!text)
            continue;
        auto parts = json::read_text(*text, json::read_strings);
        if (!parts)
            return zorv_core::make_unexpected(unreadable("read the template parts of " + app, parts.error()));
        templates.push_back(std::move(*parts));
    }
    return templates;
}

// Reads only the manifest of that version. Unlike the other readers, it answers with an empty list
// when the manifest is missing or does not parse; only a failing query is an error.
Result<std::vector<std::string>, DataError> uses_of(driver::Sql& sql, std::string const& app,
                                                    std::optional<ChangeId> version) {
    if (!version)
        return std::vector<std::string>{};
    std::array<SqlValue, 3> values{app, change_id_value(*version), std::string("app.json")};
    auto rows = ZORV_TRY(sql.query(
        "SELECT content FROM _zorv_source_files WHERE app = ?1 AND commit_id = ?2 AND path = ?3", values));
    if (rows.rows.empty())
        return std::vector<std::string>{};
    auto const* content = std::get_if<Blob>(&rows.rows.front().at(0));
    if (!content)
        return std::vector<std::string>{};
    // Parses the blob's bytes in place, without a copy, so `rows` has to stay alive until the
    // manifest is read.
    auto manifest = json::read_text(std::string_view(reinterpret_cast<char const*>(content->bytes.data()),
                                                     content->bytes.size()),
                                    zorv_core::app::read_manifest);
    if (!manifest)
        return std::vector<std::string>{};
    return manifest->uses;
}

// Takes no commit: only the newest definition is read. None means that no definition was ever
// recorded, while one that cannot be read is an error.
Result<std::optional<VersionedSpace>, DataError> space(driver::Sql& sql) {
    auto rows = ZORV_TRY(
        sql.query("SELECT commit_id, definition FROM _zorv_spaces ORDER BY commit_id DESC LIMIT 1", {}));
    if (rows.rows.empty())
        return std::optional<VersionedSpace>{};
    auto const& row = rows.rows.front();
    VersionedSpace found;
    if (auto const* id = std::get_if<std::int64_t>(&row.at(0)))
        found.at = change_id_of(*id);
    auto const* text = std::get_if<std::string>(&row.at(1));
    auto definition = json::read_text(text ? *text : std::string(), store::read_space_definition);
    if (!definition)
        return zorv_core::make_unexpected(unreadable("read the stored space definition", definition.error()));
    found.definition = std::move(*definition);
    return std::optional{std::move(found)};
}

Result<std::vector<std::string>, DataError> apps(driver::Sql& sql) {
    // Lists an app when its newest version has at least one file. An app with files at 4 and an
    // empty version at 9 is left out, and comes back if files are recorded at 12. Only the newest
    // version of an app passes, so no app is listed twice.
    auto rows = ZORV_TRY(sql.query(
        "SELECT s.app FROM _zorv_sources s WHERE s.commit_id = (SELECT max(l.commit_id) FROM _zorv_sources l "
        "WHERE l.app = s.app) AND EXISTS (SELECT 1 FROM _zorv_source_files f WHERE f.app = s.app AND "
        "f.commit_id = s.commit_id) ORDER BY s.app",
        {}));
    std::vector<std::string> found;
    for (auto const& row : rows.rows)
        if (auto const* app = std::get_if<std::string>(&row.at(0)))
            found.push_back(*app);
    return found;
}

Result<std::vector<zorv_core::files::Hash>, DataError> referred_files(driver::Sql& sql) {
    // Several commits can refer to the same file, so DISTINCT gives each hash once.
    auto rows = ZORV_TRY(sql.query("SELECT DISTINCT hash FROM _zorv_file_refs ORDER BY hash", {}));
    std::vector<zorv_core::files::Hash> found;
    for (auto const& row : rows.rows) {
        auto const* text = std::get_if<std::string>(&row.at(0));
        if (!text)
            continue;
        // Text that is no valid hash is left out and does not fail the whole list.
        if (auto hash = zorv_core::files::Hash::from_str(*text))
            found.push_back(std::move(*hash));
    }
    return found;
}

}
