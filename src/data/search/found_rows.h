// found_rows: the store's search over the indexes of the apps a member uses.
//
// Each table is read through the member's row rule, exactly as the app's own queries
// read it, so a search never lists a row its member could not select. At most 20 rows
// come from each table and 20 in all, best first.
#pragma once

#include "core/host.h"
#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::search {

inline constexpr std::size_t most_found = 20;
inline constexpr std::size_t longest_title = 120;

// `tables`: the current catalog's, in catalog order; `apps`: the apps to search.
zorv_core::Result<std::vector<zorv_core::host::FoundRow>, DataError>
found_rows(driver::Sql& sql, std::span<catalog::CatalogTable const> tables, std::span<std::string const> apps,
           std::string_view text, std::string const& member);

// The first index value that holds words, its white space made single spaces, cut to the
// longest title; nothing when no value holds any.
std::optional<std::string> title_of(std::span<driver::SqlValue const> values);

}
