// pages: the chunk writer shared by snapshots and history segments.
//
// Pages walk their sections in order: each section's table part, then its rows in pages
// read in rowid order, each page bounded by rows and by bytes. Rows go into the content of the chunk being filled until it holds
// at least 1 MiB; then the content is compressed and handed out as one byte string, the
// first one led by the file's 12-byte beginning. After the last section comes the end part.
//
// States: header packed → sections in order → end part packed → finished. A failure also
// finishes the pages. Each chunk is read through the source in one go, and `check` runs
// first, so a store that changed between chunks can stop the file.
//
// Everything written here is readable by SnapshotReader: a row part never makes a chunk's
// content pass `content_limit` (the row waits for the next chunk), and a value, a row or a
// table that no reader would take is refused before any of it is handed out.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/snapshot/format.h"
#include "data/snapshot/section.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::snapshot {

// Work run with the store's connection.
using Work = std::function<zorv_core::Result<void, DataError>(driver::Sql&)>;

// The store a file is made of.
class Source {
public:
    virtual ~Source();
    // Runs `work` with the store's connection while holding the store's connection lock and
    // gives back its result. It opens no transaction: each statement runs on its own. A
    // source that has no connection to give (its store is closed) runs nothing.
    virtual zorv_core::Result<void, DataError> read_sql(Work const& work) = 0;
};

// A chunk closes once its content holds this much.
inline constexpr std::size_t page_target = 1'048'576;
inline constexpr std::size_t page_rows_most = 256;
// The most content of one chunk. It stays 64 KiB under the format's limit so that the
// compressed form, which zlib may make slightly larger than content that doesn't compress,
// stays within the limit too.
inline constexpr std::size_t content_limit = chunk_limit - 65'536;

class Pages {
public:
    // Packs the header part: the format version, the commit (none for a store without
    // commits) and the moment the file is made.
    Pages(FileKind kind, std::optional<std::int64_t> commit, std::int64_t made_at_ms,
          std::vector<Section> sections);

    // The next byte string of the file, or nothing once the file is complete.
    zorv_core::Result<std::optional<std::string>, DataError> next_chunk(Source& source, Work const& check);

    // The largest chunk content packed so far, before compression.
    std::size_t largest_content() const { return m_largest_content; }

private:
    zorv_core::Result<void, DataError> fill(driver::Sql& sql, Work const& check);
    // Reads one page of the current section; true when the chunk must close before its end.
    zorv_core::Result<bool, DataError> read_page(driver::Sql& sql);
    struct Fitting {
        std::size_t rows = 1;
        bool last = false;  // no row of the section follows them
    };
    zorv_core::Result<Fitting, DataError> rows_that_fit(driver::Sql& sql, std::span<driver::SqlValue const> arguments,
                                                        std::size_t page);
    zorv_core::Result<bool, DataError> pack_row(Section const& section, std::vector<driver::SqlValue> const& row);
    zorv_core::Result<std::string, DataError> framed_chunk();
    void pack_end();
    std::size_t page_size() const;

    FileKind m_kind;
    std::vector<Section> m_sections;
    std::size_t m_section = 0;
    bool m_table_written = false;
    std::optional<std::int64_t> m_last_rowid;  // in the current section
    std::size_t m_largest_row = 0;             // bytes of the largest row part of the current section
    Packer m_packer;
    bool m_begun = false;  // the beginning has been handed out
    bool m_finished = false;
    std::size_t m_largest_content = 0;
};

}
