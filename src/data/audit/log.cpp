/*
 * Keeps the activity log in the _zorv_audit table as a chain, where each entry's hash covers its
 * own fields and the hash of the entry before. Appending reads the newest row, derives the next
 * number and hash from it and inserts the result. Checking takes entries already read and
 * recomputes the same hashes in order. Both ways go through chained_to, so a change to it would
 * make the entries already stored look altered.
 */
#include "data/audit/log.h"

#include "core/sha256.h"
#include "data/members/cells.h"
#include "data/history/commits.h"

#include <array>

namespace zorv_data::audit {

using driver::SqlValue;
using zorv_core::make_unexpected;

namespace {

// link_of and read() pick cells by position in this list, and append binds its values in the same
// order.
constexpr std::string_view columns = "seq, at, member, name, device, what, hash";

std::optional<Link> link_of(members::Row const& row) {
    auto const seq = members::integer(row, 0);
    auto const* hash = members::text(row, 6);
    // A negative number is refused because the cast below would turn it into a huge one.
    if (!seq || *seq < 0 || !hash)
        return std::nullopt;
    return Link{static_cast<std::uint64_t>(*seq), *hash};
}

}

std::string chained_to(AuditEntry const& entry, std::string_view previous_hash) {
    zorv_core::sha256::Hasher hasher;
    auto const part = [&](std::string_view bytes) {
        hasher.update(bytes);
        // The zero byte marks where a part ends: without it "1" then "23" would hash like "12"
        // then "3". The length is given because a view made from the literal alone would be empty.
        hasher.update(std::string_view("\0", 1));
    };
    part(previous_hash);
    part(std::to_string(entry.seq));
    part(std::to_string(entry.at_ms));
    part(entry.who.id);
    part(entry.who.name);
    part(entry.device);
    part(json_text(entry.what));
    return zorv_core::sha256::hex(hasher.finish());
}

AuditEntry after(std::optional<Link> const& previous, std::int64_t at_ms, Asker const& asker, Audited what) {
    // Numbers start at 1, and after 41 comes 42. The hash stays empty at first, since it is
    // computed from the other fields.
    AuditEntry entry{previous ? previous->seq + 1 : 1, at_ms, asker.who, asker.device, std::move(what), {}};
    entry.hash = chained_to(entry, previous ? std::string_view(previous->hash) : std::string_view());
    return entry;
}

zorv_core::Result<void, DataError> append(driver::Sql& sql, Asker const& asker, Audited const& what) {
    auto const at = ZORV_TRY(history::now_ms(sql));
    auto const newest =
        ZORV_TRY(sql.query("SELECT " + std::string(columns) + " FROM _zorv_audit ORDER BY seq DESC LIMIT 1", {}));
    std::optional<Link> previous;
    if (!newest.rows.empty()) {
        // Only the number and hash are needed, so an entry whose event can't be read can still be
        // followed.
        previous = link_of(newest.rows.front());
        if (!previous)
            return make_unexpected(DataError::failed(
                "the newest entry of the activity log has no readable number and hash, so no entry can follow it"));
    }
    auto const entry = after(previous, at, asker, what);
    std::array<SqlValue, 7> const values{members::capped(entry.seq), entry.at_ms,   entry.who.id,
                                         entry.who.name,           entry.device,  json_text(entry.what),
                                         entry.hash};
    return sql.execute("INSERT INTO _zorv_audit (" + std::string(columns) + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       values);
}

std::optional<AuditEntry> read(std::vector<SqlValue> const& row) {
    auto const link = link_of(row);
    auto const at = members::integer(row, 1);
    auto const* member = members::text(row, 2);
    auto const* name = members::text(row, 3);
    auto const* device = members::text(row, 4);
    auto const* what = members::text(row, 5);
    if (row.size() != 7 || !link || !at || !member || !name || !device || !what)
        return std::nullopt;
    // Text that is not JSON and JSON that is not a known event both end as nullopt.
    auto audited = zorv_core::json::parse(*what).and_then(read_audited);
    if (!audited)
        return std::nullopt;
    return AuditEntry{link->seq, *at, Who{*member, *name}, *device, std::move(audited).value(), link->hash};
}

zorv_core::Result<std::vector<AuditEntry>, DataError> entries(driver::Sql& sql) {
    auto const rows = ZORV_TRY(sql.query("SELECT " + std::string(columns) + " FROM _zorv_audit ORDER BY seq", {}));
    std::vector<AuditEntry> out;
    // Rows that can't be read are left out. If 2 of 1, 2, 3 is dropped, broken() reports a gap
    // after 1.
    for (auto const& row : rows.rows)
        if (auto entry = read(row))
            out.push_back(std::move(*entry));
    return out;
}

zorv_core::Result<bool, DataError> any_entry(driver::Sql& sql) {
    auto const found = ZORV_TRY(sql.query_at_most("SELECT 1 FROM _zorv_audit LIMIT 1", {}, 1));
    return !found.rows.empty();
}

// Expects the entries in ascending order from number 1 and stops at the first problem. The numbers
// 1, 2, 4 give Gap{2}, and an empty span gives Intact{0}.
Chain broken(std::span<AuditEntry const> entries) {
    AuditEntry const* previous = nullptr;
    for (auto const& entry : entries) {
        auto const expected = previous ? previous->seq + 1 : 1;
        if (entry.seq != expected)
            return chain::Gap{previous ? previous->seq : 0};
        if (entry.hash != chained_to(entry, previous ? std::string_view(previous->hash) : std::string_view()))
            return chain::Altered{entry.seq};
        previous = &entry;
    }
    return chain::Intact{previous ? previous->seq : 0};
}

}
