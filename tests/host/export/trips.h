// trips: a space of the scratch data root holding the app "trips" with one table of
// expenses (a title, an amount in yen, an optional receipt file and an optional text
// named "order", a word of SQL).
#pragma once

#include "../scratch.h"
#include "core/files.h"
#include "host/space.h"

#include <string>

namespace export_test {

// The space `id` with the app and its table, and its folder apps/trips/app.json.
zorv_host::space::Space trips_space(host_test::Scratch& scratch, std::string const& id);
// Adds the app "tallies" with one table, tallies (n, a whole number).
void add_tallies(zorv_host::space::Space const& space);
// Keeps the bytes in the space's kept files and gives the file's reference.
zorv_core::files::FileRef keep(zorv_host::space::Space const& space, std::string name, std::string const& bytes);
void add_expense(zorv_host::space::Space const& space, std::string title, std::int64_t amount,
                 std::optional<zorv_core::files::FileRef> receipt = std::nullopt);
// The expenses as the member reads them, ordered by id, without the ids.
std::vector<zorv_core::json::Object> expenses(zorv_host::space::Space const& space);

}
