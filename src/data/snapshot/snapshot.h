// snapshot: the whole content of a space store as one file, made lazily, one chunk per
// call of next(), while the store stays open for writes in between.
//
// The file holds the kept system tables in their fixed order (layout.h), then every table
// of the newest catalog in the catalog's order. No transaction spans the chunks: each
// chunk first asks for the newest commit again, and a commit made since the snapshot
// began ends it with a conflict (newest_commit.h), after which it gives nothing more.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/snapshot/pages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::snapshot {

class Snapshot {
public:
    // Notes the newest commit, the newest catalog and the store's time, and packs the header.
    static zorv_core::Result<Snapshot, DataError> of(std::shared_ptr<Source> source);

    // The next byte string of the file, or nothing once it is complete. Stop at the first error.
    zorv_core::Result<std::optional<std::string>, DataError> next();

    std::optional<std::int64_t> commit() const { return m_commit; }
    Pages const& pages() const { return m_pages; }

private:
    Snapshot(std::optional<std::int64_t> commit, Pages pages, std::shared_ptr<Source> source);

    std::optional<std::int64_t> m_commit;  // the newest commit when the snapshot began
    Pages m_pages;
    std::shared_ptr<Source> m_source;
};

// The sections of a snapshot of a store whose newest catalog is `catalog`.
std::vector<Section> snapshot_sections(catalog::Catalog const& catalog);

}
