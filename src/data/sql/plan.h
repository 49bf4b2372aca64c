// plan: an app's SQL template → a checked, row-narrowed SQLite statement.
//
// The template's text parts are joined with "?" (one per value slot), lowered against
// the app's catalog, rendered narrowed for a member (whose id is bound after the
// template's values), and named by the template's fingerprint. A write is also rendered
// bare for the app's own functions. Planning is pure: no store, no clock, no state.
#pragma once

#include "core/fingerprint.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/result.h"
#include "data/sql/catalog.h"
#include "data/sql/lower.h"
#include "data/sql/problem.h"
#include "data/sql/rows.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::sql {

struct Template {
    std::vector<std::string> parts;
    // Splits plain SQL whose value slots are written "?".
    static Template from_sql(std::string_view sql);
};

enum class Purpose { Read, Write };

// What parameter ?k of a plan's SQL takes: a template value, or the member's id.
struct Bind {
    std::optional<std::size_t> value;  // nothing: the member
    bool operator==(Bind const&) const = default;
};

struct TableRead {
    catalog::TableId table;
    Rows rows;
    bool operator==(TableRead const&) const = default;
};

struct Statement {
    std::string sql;
    std::vector<zorv_core::json::Value> values;
};

struct Plan {
    zorv_core::Fingerprint fingerprint;
    Purpose purpose = Purpose::Read;
    std::string sql;
    std::vector<std::optional<catalog::ColumnKind>> values;
    std::vector<std::size_t> words;
    std::vector<Bind> binds;
    std::optional<std::string> by_functions;
    std::vector<TableRead> reads;
    std::vector<catalog::TableId> writes;
    std::vector<ResultColumn> columns;

    zorv_core::Result<void, Refused> check_values(std::vector<zorv_core::json::Value> const& values) const;
    zorv_core::Result<Statement, Refused> statement(std::vector<zorv_core::json::Value> const& values,
                                                    std::string const& member) const;
    // Without a member: the form run for the app's own functions (writes only).
    zorv_core::Result<Statement, Refused> statement_for(std::optional<std::string> const& member,
                                                        std::vector<zorv_core::json::Value> const& values) const;
    zorv_core::json::Value bound(std::vector<zorv_core::json::Value> const& values, std::size_t slot) const;
    std::vector<catalog::TableId> tables_read() const;

    bool operator==(Plan const&) const = default;
};

zorv_core::Result<Plan, Refused> plan(Catalog const& catalog, Template const& t);

bool fits(std::optional<catalog::ColumnKind> const& kind, zorv_core::json::Value const& value);
std::string shown(zorv_core::json::Value const& value);
Refused refused(std::string message);
// How a value of a kind is described to the app's author: "a whole number", "text", ….
std::string kind_words(std::optional<catalog::ColumnKind> const& kind);
zorv_core::json::Value bindable(std::optional<catalog::ColumnKind> const& kind, zorv_core::json::Value const& value);

// The compact JSON the plan cache keeps: keys in field order; a reader takes them in any
// order, ignores keys it does not know, and requires all but "words" and "by_functions".
zorv_core::json::Value plan_json(Plan const& plan);
zorv_core::json::Read<Plan> read_plan(zorv_core::json::Value const& value);

}
