// guards: the checks a member's write runs on the stored rows themselves, inside its
// transaction, where the compiler's narrowing cannot see.
// - A Guard per touched table whose change rule names the member: after the statements,
//   no row the commit inserted or updated there may fall outside that rule (an insert of a
//   row owned by someone else, an update that moves a row out of the member's reach).
//   Deleted rows are never looked at.
// - A Seen check per update or remove of a table whose read and change rules differ: when
//   the statement changed nothing, a row the member can see but not change is refused
//   rather than answered as "0 rows".
// Both are built before the transaction from the writing app's view and hold no state.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/store/stamp.h"
#include "data/view.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv_data::store {

struct Guard {
    std::string query;  // ?1 the commit, ?2 the table id's text, ?3 the member
    std::string table_name;
    std::string member;
    catalog::TableId table_id;

    zorv_core::Result<void, DataError> check(driver::Sql& sql, store::ChangeId commit) const;
};

struct Seen {
    std::string query;
    std::vector<driver::SqlValue> values;  // the row id, then the member when the read rule names one
    std::string table_name;

    zorv_core::Result<void, DataError> check(driver::Sql& sql) const;
};

// A table changed only by its app's functions refuses the write before any SQL runs.
zorv_core::Result<std::vector<Guard>, DataError> guards(view::AppView const& view,
                                                        std::span<catalog::TableId const> touched,
                                                        std::string const& member);

zorv_core::Result<std::optional<Seen>, DataError> seen(view::AppView const& view, catalog::TableId table,
                                                       std::int64_t row, std::string const& member);

}
