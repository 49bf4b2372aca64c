// lower: app SQL text → the typed statement, checked against the app's catalog.
//
// The lowering never stops at the first problem: each is recorded with its place and
// lowering goes on with a placeholder, so one refusal tells everything that is wrong.
// Only reading the text, the first-word check and the parse end it early.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/sql/catalog.h"
#include "data/sql/ir/nodes.h"
#include "data/sql/problem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sql {

// One column of a read's result.
struct ResultColumn {
    std::string name;
    std::optional<catalog::ColumnKind> kind;
    bool operator==(ResultColumn const&) const = default;
};

// Names the system keeps for itself: _zorv_…, sqlite_…, _cf_… in any case.
bool kept_by_zorv(std::string_view name);

}

namespace zorv_data::sql::lower {

struct Lowered {
    ir::Statement statement;
    std::vector<ResultColumn> columns;
    std::vector<std::optional<catalog::ColumnKind>> values;  // the kind per value slot
    std::vector<std::size_t> words;                          // slots that carry search words
    std::vector<catalog::TableId> written;
    std::size_t value_count = 0;
    bool writes = false;
};

// `text`: the joined template text, "?" for each value slot.
zorv_core::Result<Lowered, Refused> lower(Catalog const& catalog, std::string_view text);

// Message helpers shared by every lowering step.
std::string shorten(std::string_view text);
std::size_t distance(std::string_view a, std::string_view b);
std::optional<std::string> closest(std::string_view name, std::vector<std::string> const& candidates);
std::string unknown_column(std::string_view column, std::string_view table, std::vector<std::string> const& names);

}
