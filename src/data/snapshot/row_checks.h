// row_checks: what a row of each kept system table must hold beyond the kinds of its
// values, before a restore or a take-back writes it into a store.
//
// A snapshot or an archived segment comes from outside the store, so every row is read
// as hostile: names must not be empty, words must be one of a fixed set, JSON must read
// and a catalog must keep the invariants every store relies on. A check only looks; it
// gives nothing for a sound row, else a short reason that the caller wraps as
// "This snapshot is damaged: {reason}". Values come in the kept table's column order.
#pragma once

#include "data/catalog.h"
#include "data/driver.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_data::snapshot {

using Reason = std::optional<std::string>;
using Values = std::span<driver::SqlValue const>;

Reason catalog_fits(Values values);
Reason commit_fits(Values values);
Reason commit_table_fits(Values values);
Reason row_change_fits(Values values);
Reason names_an_app(Values values);
Reason source_file_fits(Values values);
Reason template_fits(Values values);
Reason space_fits(Values values);
Reason names_a_member(Values values);
Reason role_fits(Values values);
Reason changers_fit(Values values);
Reason users_fit(Values values);
Reason stored_fits(Values values);
Reason file_ref_fits(Values values);
Reason call_fits(Values values);
Reason archived_fits(Values values);
Reason invitation_fits(Values values);
Reason invitation_wait_fits(Values values);
Reason audit_entry_fits(Values values);

// The value at `position` reads as a table id.
Reason names_a_table(Values values, std::size_t position);

// The catalog a snapshot carries, read and checked, or the reason it can't be used.
std::variant<catalog::Catalog, std::string> checked_catalog(std::string_view json);

}
