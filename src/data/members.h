// members: the people of a space in its store: their roles, their member records, the
// values apps keep per member, and the receipts of a client's calls and writes.
//
// Every function takes the store's connection and runs on the caller's thread while the
// caller holds the store's connection lock; none opens a transaction of its own, so each
// runs inside its caller's transaction when there is one. SQL failures, and kept JSON
// that no longer parses, are DataError::Failed. List readers skip rows of unexpected
// shape without a word.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "data/data_error.h"
#include "data/driver.h"
#include "data/roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::members {

template<class T = void>
using Result = zorv_core::Result<T, DataError>;

// ---- roles (_zorv_roles, _zorv_changers, _zorv_users) ----------------------------------

Result<roles::Roles> roles(driver::Sql& sql);
// Giving the owner role makes the former owner an admin, so a space keeps one owner when
// the caller's transaction commits. An app role name that is no valid name is refused
// (DataError::Refused with its sentence) and nothing is written.
Result<> change_roles(driver::Sql& sql, roles::RoleChange const& change);

// ---- member records (_zorv_members) ----------------------------------------------------

// The store's member record; times in ms since 1970, left_at set once the member left.
struct MemberRecord {
    zorv_core::host::Member member;
    std::int64_t joined_at = 0;
    std::int64_t last_seen_at = 0;
    std::optional<std::int64_t> left_at;
    bool operator==(MemberRecord const&) const = default;
};

// Joins a new member, or brings a known one back with a new name, colour and last-seen
// time (left_at cleared); joined_at stays the first.
Result<> record_member(driver::Sql& sql, zorv_core::host::Member const& member, std::int64_t at);
// Whether `member` is recorded with this name and colour and has not left.
Result<bool> is_recorded(driver::Sql& sql, zorv_core::host::Member const& member);
// Sets left_at and drops every role row of the member; the record stays. An unknown id
// changes nothing.
Result<> record_departure(driver::Sql& sql, std::string_view member, std::int64_t at);
// Moves last_seen_at forward only.
Result<> record_last_seen(driver::Sql& sql, std::string_view member, std::int64_t at);
// Departed members included, earliest joiner first, ties by id.
Result<std::vector<MemberRecord>> members(driver::Sql& sql);

// ---- stored values (_zorv_stored) ------------------------------------------------------

// Nothing when no value is kept; a kept JSON null is the null value.
Result<std::optional<zorv_core::json::Value>> recall(driver::Sql& sql, std::string_view app, std::string_view member,
                                                     std::string_view key);
Result<> remember(driver::Sql& sql, std::string_view app, std::string_view member, std::string_view key,
                  zorv_core::json::Value const& value);

// ---- receipts (_zorv_calls, _zorv_writes) ----------------------------------------------

// The first answer kept for a call id stays; later ones are dropped without error.
Result<> keep_call(driver::Sql& sql, std::string_view member, std::string_view call, zorv_core::json::Value const& answer);
Result<std::optional<zorv_core::json::Value>> kept_call(driver::Sql& sql, std::string_view member, std::string_view call);

// The receipt of a client's write, made inside the commit's transaction. `member` is the
// commit's member (the asking member, else the author text); without a write id nothing
// is written. A second receipt for the same member and write id fails on the table's
// key, so the caller's transaction (commit included) rolls back: a write id takes
// effect once.
Result<> record_write(driver::Sql& sql, std::string_view member, std::optional<std::string> const& write_id,
                      std::optional<std::uint64_t> commit, std::uint64_t rows,
                      std::optional<std::string> const& digest = std::nullopt);

}
