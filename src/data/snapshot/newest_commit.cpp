/*
 * Reads the highest commit id and builds the check that compares it with one noted earlier.
 */
#include "data/snapshot/newest_commit.h"

#include <algorithm>

namespace zorv_data::snapshot {

zorv_core::Result<std::optional<std::int64_t>, DataError> newest_commit(driver::Sql& sql) {
    auto rows = ZORV_TRY(sql.query("SELECT max(id) FROM _zorv_commits", {}));
    if (rows.rows.empty() || rows.rows.front().empty())
        return std::nullopt;
    // max over an empty table gives one row holding null, so a store without commits ends here
    // with none.
    auto const* id = std::get_if<std::int64_t>(&rows.rows.front().front());
    if (!id)
        return std::nullopt;
    return std::max<std::int64_t>(*id, 0);
}

Work unchanged_since(std::optional<std::int64_t> noted) {
    return [noted](driver::Sql& sql) -> zorv_core::Result<void, DataError> {
        // Two empty optionals are equal, so a store without commits passes until its first one.
        if (ZORV_TRY(newest_commit(sql)) != noted)
            return zorv_core::make_unexpected(
                DataError::conflict("The space changed while its snapshot was being made; make the snapshot again"));
        return {};
    };
}

}
