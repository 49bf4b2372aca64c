// part: a decoded part of a snapshot or history segment as the reader hands it out.
// The end part is never handed out: the reader checks it itself.
#pragma once

#include "data/driver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::snapshot {

struct SnapshotPart {
    struct Header {
        std::int64_t version = 0;
        std::optional<std::int64_t> commit;  // none for a store without commits
        std::int64_t made_at_ms = 0;
        bool operator==(Header const&) const = default;
    };
    // A table's name and its columns; the rows that follow have one value per column.
    struct Table {
        std::string name;
        std::vector<std::string> columns;
        bool operator==(Table const&) const = default;
    };
    struct Row {
        std::vector<driver::SqlValue> values;
        bool operator==(Row const&) const = default;
    };

    std::variant<Header, Table, Row> part;
    bool operator==(SnapshotPart const&) const = default;
};

}
