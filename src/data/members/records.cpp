// Member records, stored values and receipts.
#include "data/members.h"

#include "core/json/read.h"
#include "data/members/cells.h"
#include "data/history/commits.h"

#include <array>

namespace zorv_data::members {

namespace {

using driver::SqlValue;
using zorv_core::make_unexpected;
namespace json = zorv_core::json;

using history::now_expression;

// Reads and writes what the space keeps about its members: their records, the values apps store
// for them, and the receipts of calls and writes. Rows become MemberRecords through record_from,
// and stored values and call answers come back through kept_json. A departure only stamps left_at,
// so the member row survives and record_member can revive it later. Functions that return Result
// pass a failed statement straight to the caller and open no transaction of their own.
std::optional<MemberRecord> record_from(Row const& row) {
    auto const* id = members::text(row, 0);
    auto const* name = members::text(row, 1);
    auto const* color = members::text(row, 2);
    auto const joined = integer(row, 3);
    auto const seen = integer(row, 4);
    // left_at is the one column that may be empty, which marks a current member. Any other column
    // that doesn't read rejects the row.
    if (row.size() != 6 || !id || !name || !color || !joined || !seen)
        return std::nullopt;
    return MemberRecord{{*id, *name, *color}, *joined, *seen, integer(row, 5)};
}

// The JSON a kept text holds: nothing for no row or a non-text cell, an error when the
// text no longer parses.
Result<std::optional<json::Value>> kept_json(driver::SqlRows const& rows, std::string_view what) {
    if (rows.rows.empty())
        return std::optional<json::Value>{};
    auto const* text = members::text(rows.rows.front(), 0);
    if (!text)
        return std::optional<json::Value>{};
    // A kept JSON null parses to a value, so callers can tell it from nothing having been kept.
    auto value = json::parse(*text);
    if (!value)
        return make_unexpected(DataError::failed(
            zorv_core::Error::failed(value.error().to_string()).context("read the kept " + std::string(what))));
    return std::optional<json::Value>{std::move(value).value()};
}

}

// Inserts a new member or refreshes a known one. joined_at is set only on insert, and clearing
// left_at brings a departed member back: recorded at 100, gone at 150 and recorded at 200, they
// have joined at 100 and were last seen at 200.
Result<> record_member(driver::Sql& sql, zorv_core::host::Member const& member, std::int64_t at) {
    std::array<SqlValue, 4> const values{member.id, member.name, member.color, at};
    return sql.execute("INSERT INTO _zorv_members (id, name, color, joined_at, last_seen_at) VALUES (?1, ?2, ?3, ?4, ?4) "
                       "ON CONFLICT (id) DO UPDATE SET name = excluded.name, color = excluded.color, "
                       "last_seen_at = excluded.last_seen_at, left_at = NULL",
                       values);
}

// True only for a current member whose name and colour both match. A renamed or departed member
// gives false, the cases in which record_member would change more than the last-seen time.
Result<bool> is_recorded(driver::Sql& sql, zorv_core::host::Member const& member) {
    std::array<SqlValue, 3> const values{member.id, member.name, member.color};
    auto const found = ZORV_TRY(sql.query_at_most(
        "SELECT 1 FROM _zorv_members WHERE id = ?1 AND name = ?2 AND color = ?3 AND left_at IS NULL", values, 1));
    return !found.rows.empty();
}

// An id without a member row updates nothing and is still a success.
Result<> record_departure(driver::Sql& sql, std::string_view member, std::int64_t at) {
    std::array<SqlValue, 2> const values{std::string(member), at};
    ZORV_TRY(sql.execute("UPDATE _zorv_members SET left_at = ?2 WHERE id = ?1", values));
    // Space role, app roles and the every-app-role mark share this table, so all of them go at
    // once. The statement has only ?1, hence the first value alone.
    return sql.execute("DELETE FROM _zorv_roles WHERE member = ?1", std::span(values).first(1));
}

Result<> record_last_seen(driver::Sql& sql, std::string_view member, std::int64_t at) {
    std::array<SqlValue, 2> const values{std::string(member), at};
    // max keeps the time from going back: with 500 stored, a late report of 300 leaves 500.
    return sql.execute("UPDATE _zorv_members SET last_seen_at = max(last_seen_at, ?2) WHERE id = ?1", values);
}

// Departed members are included, so a caller that wants current ones must look at left_at. Rows
// that don't read are skipped.
Result<std::vector<MemberRecord>> members(driver::Sql& sql) {
    auto const rows = ZORV_TRY(sql.query("SELECT id, name, color, joined_at, last_seen_at, left_at FROM _zorv_members "
                                         "ORDER BY joined_at, id",
                                         {}));
    std::vector<MemberRecord> records;
    for (auto const& row : rows.rows)
        if (auto record = record_from(row))
            records.push_back(std::move(*record));
    return records;
}

Result<std::optional<json::Value>> recall(driver::Sql& sql, std::string_view app, std::string_view member,
                                          std::string_view key) {
    std::array<SqlValue, 3> const values{std::string(app), std::string(member), std::string(key)};
    // The value belongs to app, member and key together, so two members using the same key in one
    // app don't see each other's value.
    auto const rows =
        ZORV_TRY(sql.query("SELECT value FROM _zorv_stored WHERE app = ?1 AND member = ?2 AND key = ?3", values));
    return kept_json(rows, "value of " + std::string(app));
}

Result<> remember(driver::Sql& sql, std::string_view app, std::string_view member, std::string_view key,
                  json::Value const& value) {
    std::array<SqlValue, 4> const values{std::string(app), std::string(member), std::string(key), json::compact(value)};
    // The last value wins, in contrast to the answers in keep_call.
    return sql.execute("INSERT INTO _zorv_stored (app, member, key, value) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT (app, member, key) DO UPDATE SET value = excluded.value",
                       values);
}

Result<> keep_call(driver::Sql& sql, std::string_view member, std::string_view call, json::Value const& answer) {
    std::array<SqlValue, 3> const values{std::string(member), std::string(call), json::compact(answer)};
    // The first answer kept for a member's call stays. A second one is dropped without an error,
    // so success doesn't mean that this answer was stored. The time is an SQL expression and is
    // spliced into the text, since a bound value would be taken as plain data.
    auto const statement = "INSERT INTO _zorv_calls (member, id, answer, at) VALUES (?1, ?2, ?3, " + std::string(now_expression) +
                           ") ON CONFLICT (member, id) DO NOTHING";
    return sql.execute(statement, values);
}

Result<std::optional<json::Value>> kept_call(driver::Sql& sql, std::string_view member, std::string_view call) {
    std::array<SqlValue, 2> const values{std::string(member), std::string(call)};
    auto const rows = ZORV_TRY(sql.query("SELECT answer FROM _zorv_calls WHERE member = ?1 AND id = ?2", values));
    return kept_json(rows, "answer of a call");
}

Result<> record_write(driver::Sql& sql, std::string_view member, std::optional<std::string> const& write_id,
                      std::optional<std::uint64_t> commit, std::uint64_t rows, std::optional<std::string> const& digest) {
    // A write without an id gets no receipt, and that counts as success.
    if (!write_id)
        return {};
    // The commit and digest start as null and are filled in only when given. `at` comes from the
    // SQL expression and takes no parameter, so the digest is ?5, at index 4.
    std::array<SqlValue, 5> values{std::string(member), *write_id, nullptr, capped(rows), nullptr};
    if (commit)
        values[2] = capped(*commit);
    if (digest)
        values[4] = *digest;
    auto const statement = "INSERT INTO _zorv_writes (member, id, commit_id, rows, at, digest) VALUES (?1, ?2, ?3, ?4, " +
                           std::string(now_expression) + ", ?5)";
    return sql.execute(statement, values);
}

}
