// change: commits as the history lists them, the query that chooses them, and the row
// change log of one commit.
#pragma once

#include "data/catalog.h"
#include "data/store/stamp.h"
#include "data/values/image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

struct Change {
    ChangeId id = 0;
    std::string author;
    std::string intent;
    std::int64_t at = 0;  // milliseconds since 1970 (UTC)
    CommitKind kind = CommitKind::Write;
    std::optional<ChangeId> undoes;
    std::optional<ChangeId> undone_by;  // the first commit that undoes this one
    std::optional<std::string> turn;
    std::optional<std::string> conversation;
    std::optional<std::string> member;
    std::vector<catalog::TableId> tables;  // touched: rows or shape, ascending
    std::vector<std::string> apps;         // whose sources it recorded, ascending
    bool catalog_changed = false;
    bool space_changed = false;

    // The author is someone: not empty and not the host keeping house.
    bool made_by_someone() const;
    bool operator==(Change const&) const = default;
};

// Which commits a listing gives; every field set narrows it.
struct ChangeQuery {
    std::optional<ChangeId> after;
    std::vector<CommitKind> kinds;  // empty: every kind
    std::optional<std::string> app;
    std::optional<std::string> sources_of;  // only commits that recorded this app's sources
    std::optional<std::string> turn;
    std::optional<std::string> member;
    std::optional<std::string> client;   // an MCP client, directly or through an app it asked
    std::optional<std::string> seen_by;  // only what this member may see
    std::int64_t limit = 0;              // 0 or less: no limit
    bool newest_first = false;
};

enum class RowOp { Insert, Update, Delete };

struct RowChange {
    ChangeId commit = 0;
    std::int64_t seq = 0;
    catalog::TableId table;
    std::int64_t row = 0;
    RowOp op = RowOp::Update;
    std::optional<values::RowImage> before;
    std::optional<values::RowImage> after;
    bool operator==(RowChange const&) const = default;
};

}
