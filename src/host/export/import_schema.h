// import_schema: what an import of a space's rows is checked against: the space's tables,
// the person, the roles and the apps whose tables an import may fill, and how large a row
// id the place the space lives keeps; and which tables already hold rows with the ids an
// exported space would keep.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/roles.h"
#include "host/space.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorv_host::exports {

// Row ids stay exact up to 2^53 in a cloud space's JSON, and to 2^63 on this computer.
enum class IntegerRange { Bits53, Bits64 };
bool preserves_row_id(IntegerRange range, std::int64_t id);

struct ImportSchema {
    zorv_data::catalog::Catalog tables;
    std::string member;
    zorv_data::roles::Roles roles;
    std::map<std::string, std::string> apps;  // id to name, the apps that are not official
    IntegerRange integer_range = IntegerRange::Bits64;
};

zorv_core::Result<ImportSchema> import_schema(space::Space const& space);

// A table whose exported rows keep their ids.
struct IdCandidate {
    std::string app;
    std::string table;
    std::vector<std::int64_t> ids;
};
// The tables, as app and table name with its ASCII letters lowered, that already hold a
// row with one of the ids the range keeps; a table with no such id is not asked about.
zorv_core::Result<std::set<std::pair<std::string, std::string>>> colliding_tables(space::Space const& space,
                                                                                  std::vector<IdCandidate> const& candidates);

}
