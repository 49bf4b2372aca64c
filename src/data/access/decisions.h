// decisions: what the access rules of a whole catalog decide beyond single reads and
// writes: the indexes the rules need, the columns that hold member ids, whether a member
// sees every row of a table, and whether a member may undo a change.
// Names compare ignoring ASCII case; hidden tables and columns take no part.
// An empty rule list narrows nothing, as the SQL compiler reads it: every member of the
// space reads, or writes, every row.
#pragma once

#include "data/catalog.h"
#include "data/roles.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::access {

// An index a rule reads through: a physical table and its indexed physical columns.
struct RuleIndex {
    std::string physical_table;
    std::vector<std::string> physical_columns;
    bool operator==(RuleIndex const&) const = default;
};

// Author indexes (addedBy of every visible table with an `own` rule) first, then the two
// indexes of each `through` rule whose tables and columns exist; each index once.
std::vector<RuleIndex> rule_indexes(std::span<catalog::CatalogTable const> tables);

struct MemberColumn {
    catalog::CatalogTable const* table;
    std::string physical;
};
// The `member` column of every table that a `through` rule reads through, each table once.
std::vector<MemberColumn> member_columns(std::span<catalog::CatalogTable const> tables);

// What the decisions read of the space's roles for one member: whether they may use an
// app (the roles' may_use), whether they hold "*", and the app roles they hold.
struct MemberRoles {
    std::function<bool(std::string_view app)> may_use;
    bool holds_every_role = false;
    std::vector<std::string> app_roles;
};

// What the decisions read of the space's roles for this member. The roles must outlive
// the answer: its may_use reads them.
MemberRoles member_roles(roles::Roles const& roles, std::string const& member);

// Yes when the member may use the table's app and holds "*", has no read rules, or a read
// rule is `everyone` or names a role the member holds. `own` and `through` rules never show every row.
bool can_read_all_rows(catalog::CatalogTable const& table, MemberRoles const& member);

// Whether the member may undo a listed change that is not yet undone and touched the
// tables `touched` (ids no longer in the catalog are passed over). Decided per table: a
// table written only by functions, of an app the member may not use, or whose writers'
// rules are all roles the member lacks, says no.
bool change_is_undoable(bool already_undone, std::span<catalog::TableId const> touched,
                        catalog::Catalog const& catalog, MemberRoles const& member);

}
