// log: the chained activity log of a space, kept in `_zorv_audit`.
//
// Invariants:
// - entries are numbered 1, 2, … without gaps, and rows are only ever inserted (the
//   table's triggers refuse every update and delete);
// - each entry's hash is SHA-256 over the previous entry's hash and its own seven parts
//   (chained_to), so an entry removed or changed after it was written shows in broken();
// - an entry keeps the asker's name and device as they were when it was written.
//
// append() and entries() take the store's connection and run under the caller's
// connection lock; append() inside the caller's write transaction, so a failure undoes
// the change the entry belonged to.
#pragma once

#include "core/result.h"
#include "data/audit/audited.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::audit {

// Who asks for an audited action: the account and the device it uses.
struct Asker {
    Who who;
    std::string device;
    bool operator==(Asker const&) const = default;
};

struct AuditEntry {
    std::uint64_t seq = 0;
    std::int64_t at_ms = 0;
    Who who;
    std::string device;
    Audited what;
    std::string hash;  // 64 lowercase hex digits
    bool operator==(AuditEntry const&) const = default;
};

// What the next entry chains onto: the newest entry's number and hash.
struct Link {
    std::uint64_t seq = 0;
    std::string hash;
    bool operator==(Link const&) const = default;
};

// SHA-256 over prev, seq, at, who id, who name, device and the JSON of `what`, each
// followed by one zero byte; the previous hash is empty for the first entry.
std::string chained_to(AuditEntry const& entry, std::string_view previous_hash);
// The entry after `previous` (seq 1 and an empty previous hash when there is none).
AuditEntry after(std::optional<Link> const& previous, std::int64_t at_ms, Asker const& asker, Audited what);

// Appends one entry at the store's time. The newest row's seq and hash are taken as they
// are stored even when the rest of the row no longer reads, so one damaged row does not
// stop every later entry; a newest row whose seq or hash does not read is a failure.
zorv_core::Result<void, DataError> append(driver::Sql& sql, Asker const& asker, Audited const& what);
// Every readable entry in seq order; unreadable rows are skipped and show as a gap.
zorv_core::Result<std::vector<AuditEntry>, DataError> entries(driver::Sql& sql);
// Whether the log holds any row, read or not; one step however long the log is.
zorv_core::Result<bool, DataError> any_entry(driver::Sql& sql);
// The entry a row of "seq, at, member, name, device, what, hash" holds, if it reads.
std::optional<AuditEntry> read(std::vector<driver::SqlValue> const& row);

// The JSON form of an entry, as the cloud service sends a space's log (a list of them):
// "seq", "at_ms", "who" {"id", "name"}, "device", "what" and "hash"; other keys are
// ignored on reading.
zorv_core::json::Value to_json(AuditEntry const& entry);
zorv_core::json::Read<AuditEntry> read_entry(zorv_core::json::Value const& value);
zorv_core::json::Read<std::vector<AuditEntry>> read_entries(zorv_core::json::Value const& value);

namespace chain {
struct Intact { std::uint64_t last = 0; bool operator==(Intact const&) const = default; };
// Entries are missing after `after` (0: the first is missing).
struct Gap { std::uint64_t after = 0; bool operator==(Gap const&) const = default; };
// The hash of entry `seq` does not match its content and its predecessor.
struct Altered { std::uint64_t seq = 0; bool operator==(Altered const&) const = default; };
}
using Chain = std::variant<chain::Intact, chain::Gap, chain::Altered>;

// Checks entries given in seq order; an entry's number is checked before its hash.
Chain broken(std::span<AuditEntry const> entries);

// "%Y-%m-%dT%H:%M:%SZ" in UTC, the milliseconds dropped (rounded down); empty outside
// the years -9999 to 9999 as the range below gives them.
std::string utc(std::int64_t ms);
inline constexpr std::int64_t earliest_utc_ms = -377705023201000;
inline constexpr std::int64_t latest_utc_ms = 253402207200999;

// The log as CSV: a header line, then one line per entry in the given order.
std::string as_csv(std::span<AuditEntry const> entries);

}
