// constraint_failures: SQLite failures worded for the person, in the catalog's names.
// SQLite's messages name physical tables and columns ("CHECK constraint failed: t7.c3");
// what is recognised becomes a DataError::Refused sentence, anything else stays a failure.
#pragma once

#include "data/catalog.h"
#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::constraint_failures {

// What the message says right after the first `marker`: up to white space, ")" or ",",
// without trailing colons and surrounding double quotes; nothing when that is empty.
std::optional<std::string> named_after(std::string_view message, std::string_view marker);

// A failure of writing whole rows into `table` (a rebuild's copy, a guarded row write):
// a NOT NULL or CHECK failure of one of its columns becomes a sentence; any other failure
// gets the context "could not change <table name>". Refusals and conflicts pass unchanged.
DataError explained_in(DataError failure, catalog::CatalogTable const& table);

}
