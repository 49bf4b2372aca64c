// section: one table's share of a snapshot or history segment: its table part and the
// queries that read its rows page by page in rowid order. Pages start after the last rowid
// read (never at an offset), so each page costs the same however deep into the table.
//
// A page is bounded in bytes as well as in rows: before a page of more than one row, the
// sizes queries give the byte sizes of the rows it would read, so that rows that grew
// after small ones never pull more than about one chunk into memory at once.
#pragma once

#include "data/driver.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::snapshot {

struct Section {
    std::vector<driver::SqlValue> table_part;  // the table's name, then its column names, as text
    std::vector<driver::SqlValue> arguments;   // bound before the rowid bound and page size
    std::string first_page;                    // arguments..., page size
    std::string next_page;                     // arguments..., last rowid, page size
    std::string first_sizes;                   // as first_page, giving rowid and byte size
    std::string next_sizes;                    // as next_page, giving rowid and byte size
    // The rowid comes as a value of its own ahead of the row's values; else the row's first
    // value is the rowid itself and is carried with the rest.
    bool rowid_leads = true;

    // The section of `table` over `columns`; a condition (SQL over the table's columns,
    // using ?1… for `arguments`) chooses its rows, as history segments choose older ones.
    static Section within(std::string_view table, std::span<std::string const> columns,
                          std::optional<std::string_view> condition, std::vector<driver::SqlValue> arguments);
    // The section of an app table, whose first column `id` is its rowid: rows are read
    // without a separate rowid, so a table of 100 columns stays within the 100 result
    // columns the store's connection allows.
    static Section of_rowid_table(std::string_view table, std::span<std::string const> columns);

    bool operator==(Section const&) const = default;
};

}
