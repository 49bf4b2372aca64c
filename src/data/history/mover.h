// mover: changes one member's id into another everywhere a space copy keeps it: the
// history, the people's tables, the rows of every app table and the row images of the
// change log. A restore runs it inside its finishing transaction, before change logging
// starts, so the rename leaves no trace in the change log and happens whole or not at all.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <optional>
#include <span>
#include <string>

namespace zorv_data::history {

struct Mover {
    std::string from;  // the member's id where the space was
    std::string to;    // and where it goes

    zorv_core::Result<void, DataError> rename(driver::Sql& sql, std::span<catalog::CatalogTable const> tables) const;
};

// Puts `to` where the images' `column` holds `from`, in the before and then the after
// images, of every table or of the one named.
zorv_core::Result<void, DataError> rename_in_row_images(driver::Sql& sql, std::string const& from,
                                                        std::string const& to, std::string const& column,
                                                        std::optional<catalog::TableId> table);

}
