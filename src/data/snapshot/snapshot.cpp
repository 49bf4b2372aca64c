/*
 * Starts a snapshot by reading the newest commit, the catalog and the time, then hands out the
 * file chunk by chunk. The catalog decides the list of sections, Pages turns these into chunks,
 * and the commit noted at the start is checked again on each call of next.
 */
#include "data/snapshot/snapshot.h"

#include "data/history/commits.h"
#include "data/history/versions.h"
#include "data/snapshot/layout.h"
#include "data/snapshot/newest_commit.h"

#include <utility>

namespace zorv_data::snapshot {

Snapshot::Snapshot(std::optional<std::int64_t> commit, Pages pages, std::shared_ptr<Source> source)
    : m_commit(commit), m_pages(std::move(pages)), m_source(std::move(source)) {}

std::vector<Section> snapshot_sections(catalog::Catalog const& catalog) {
    std::vector<Section> sections;
    for (auto const& kept : kept_tables())
        sections.push_back(Section::within(kept.name, kept.column_names(), std::nullopt, {}));
    // App tables carry their rowid as their own first column, unlike the kept tables above.
    for (auto const& table : catalog.tables)
        sections.push_back(Section::of_rowid_table(table.physical, app_columns(table)));
    return sections;
}

zorv_core::Result<Snapshot, DataError> Snapshot::of(std::shared_ptr<Source> source) {
    bool ran = false;
    std::optional<std::int64_t> commit;
    catalog::Catalog catalog;
    std::int64_t now = 0;
    ZORV_TRY(source->read_sql([&](driver::Sql& sql) -> zorv_core::Result<void, DataError> {
        ran = true;
        commit = ZORV_TRY(newest_commit(sql));
        catalog = ZORV_TRY(history::catalog_at(sql, std::nullopt)).catalog;
        now = ZORV_TRY(history::now_ms(sql));
        return {};
    }));
    // The read can succeed without calling the lambda. Without this test, the still empty catalog
    // would pass for a store that has no app tables.
    if (!ran)
        return zorv_core::make_unexpected(DataError::failed("the store gave nothing to make a snapshot of"));
    Pages pages(FileKind::Snapshot, commit, now, snapshot_sections(catalog));
    return Snapshot(commit, std::move(pages), std::move(source));
}

zorv_core::Result<std::optional<std::string>, DataError> Snapshot::next() {
    return m_pages.next_chunk(*m_source, unchanged_since(m_commit));
}

}
