// section: one table's share of a snapshot or history segment: its table part and the two
// queries that read its rows page by page in rowid order. Pages start after the last rowid
// read (never at an offset), so each page costs the same however deep into the table.
#pragma once

#include "data/driver.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::snapshot::making {

struct Section {
    std::vector<driver::SqlValue> table_part;  // the table's name, then its column names, as text
    std::vector<driver::SqlValue> arguments;   // bound before the rowid bound and page size
    std::string first_page;                    // arguments..., page size
    std::string next_page;                     // arguments..., last rowid, page size

    // The section of `table` over `columns`; a condition (SQL over the table's columns,
    // using ?1… for `arguments`) chooses its rows, as history segments choose older ones.
    static Section within(std::string_view table, std::span<std::string const> columns,
                          std::optional<std::string_view> condition, std::vector<driver::SqlValue> arguments);

    bool operator==(Section const&) const = default;
};

}
