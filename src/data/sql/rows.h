// rows: which rows of a table a member reaches, as the access rules give it.
//
// Every table an app reads is replaced by the rows the asking member may see
// (rows_of over its read rules), and every update or delete is limited to the rows the
// member may change (changeable). A through rule reaches rows whose `column` equals the
// `matching` column of a row of another table of the same app whose `member` column holds
// the member's id; that table must be written by its app's functions alone, or a member
// could let themself in.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "data/catalog.h"

#include <string>
#include <variant>
#include <vector>

namespace zorv_data::sql {
class Catalog;
}

namespace zorv_data::sql {

struct Rows;

struct Everyone { bool operator==(Everyone const&) const = default; };
struct Nobody { bool operator==(Nobody const&) const = default; };
struct Own { bool operator==(Own const&) const = default; };
struct Role {
    std::string name;
    bool operator==(Role const&) const = default;
};
struct Through {
    catalog::TableId table;
    std::string physical;  // the other table
    std::string member;    // its column holding member ids
    std::string matching;  // its column matched with `column`
    std::string column;    // the ruled table's column
    bool operator==(Through const&) const = default;
};
struct AnyOf {
    std::vector<Rows> parts;
    bool operator==(AnyOf const&) const;
};
struct AllOf {
    std::vector<Rows> parts;
    bool operator==(AllOf const&) const;
};

struct Rows {
    std::variant<Everyone, Nobody, Own, Role, Through, AnyOf, AllOf> rule;
    bool operator==(Rows const&) const = default;
};

inline bool AnyOf::operator==(AnyOf const& o) const { return parts == o.parts; }
inline bool AllOf::operator==(AllOf const& o) const { return parts == o.parts; }

bool is_everyone(Rows const& rows);

// The rule the access rules give, or the sentence of the first broken rule.
zorv_core::Result<Rows, std::string> rows_of(Catalog const& catalog, catalog::CatalogTable const& table,
                                             std::vector<access::Rule> const& rules);
zorv_core::Result<Rows, std::string> changeable(Catalog const& catalog, catalog::CatalogTable const& table);

std::vector<std::string> columns_read(Rows const& rows);
std::vector<catalog::TableId> tables_read(Rows const& rows);
bool names_the_member(Rows const& rows);

zorv_core::json::Value rows_json(Rows const& rows);

}

namespace zorv_data::sql {
// Reads the form rows_json writes.
zorv_core::json::Read<Rows> read_rows(zorv_core::json::Value const& value);
}
