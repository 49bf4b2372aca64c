// reads: reads of an app's rows, kept queries and templates read once, each narrowed to
// the member who reads.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "data/catalog.h"
#include "data/sql/plan.h"
#include "data/store/answer.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zorv_data::store {

// The answer of a read: rows keyed by result column name, in the order SQLite gave them,
// and the tables the read reads, so the caller can read again when a commit changes one.
struct QueryRows {
    std::vector<zorv_core::json::Object> rows;
    std::vector<catalog::TableId> tables;
    bool operator==(QueryRows const&) const = default;
};

class Reads {
public:
    virtual ~Reads();

    // A kept query of an app, narrowed to the member.
    virtual Answer<QueryRows> read_query(zorv_core::host::Query const& query, std::string const& member) = 0;
    // A template compiled afresh and read once, narrowed to the member; nothing is kept.
    virtual Answer<QueryRows> read_once(std::string const& app, sql::Template const& query,
                                        std::vector<zorv_core::json::Value> const& values,
                                        std::string const& member) = 0;
    // The same for an outside client: at most `most` rows, on a connection of its own
    // beside other reads, stopped with a refusal (too_long) once it runs past `budget`.
    virtual Answer<QueryRows> read_once_at_most(std::string const& app, sql::Template const& query,
                                                std::vector<zorv_core::json::Value> const& values,
                                                std::string const& member, std::size_t most,
                                                std::chrono::milliseconds budget) = 0;
};

// "This read ran for more than 5 seconds and was stopped: read fewer rows, or narrow it
// with where."
std::string too_long(std::chrono::milliseconds budget);

}
