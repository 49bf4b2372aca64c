// The chained activity log on a real store file.
#include "data/audit/log.h"

#include "core/sha256.h"

#include "members_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace zorv_data::audit;
using namespace members_fixture;

namespace {

Asker const ann{{"m1", "Ann"}, "Ann's laptop"};

// A failed ASSERT leaves this helper only; the calling test carries on with the entry missing.
void append_ok(SqliteFile& db, Audited const& what, Asker const& asker = ann) {
    auto done = append(db, asker, what);
    ASSERT_TRUE(done) << done.error().to_string();
}

// ASSERT needs a function returning void, so a failed read is recorded with EXPECT and an empty
// list is returned instead.
std::vector<AuditEntry> read_all(SqliteFile& db) {
    auto read = entries(db);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? *read : std::vector<AuditEntry>{};
}

// Three entries, appended through the store.
SqliteFile log_of_three(std::string const& path = ":memory:") {
    // The default path keeps the database in memory; a real path lets another process open the log
    // afterwards. The middle entry differs from its neighbours in member, device and event, which
    // makes it the one to alter or compare.
    auto db = store(path);
    append_ok(db, event::SpaceMade{});
    append_ok(db, event::AppRoleMade{"editor"}, Asker{{"m2", "=Bob"}, "desk, left"});
    append_ok(db, event::Left{});
    return db;
}

}

TEST(AuditLog, TheFirstEntryChainsOntoAnEmptyHash) {
    AuditEntry const first = after(std::nullopt, -1500, ann, event::SpaceMade{});
    EXPECT_EQ(first.seq, 1u);
    // The hashed text is the previous hash, number, time, member id, name, device and event JSON,
    // each followed by a NUL. With no previous entry the first part is empty, so the text starts
    // with a lone NUL. The separators make "m1" then "Ann" hash differently from "m1A" then "nn".
    std::string input = std::string("\0", 1) + "1" + '\0' + "-1500" + '\0' + "m1" + '\0' + "Ann" + '\0' +
                        "Ann's laptop" + '\0' + R"({"kind":"space_made"})" + '\0';
    EXPECT_EQ(first.hash, zorv_core::sha256::hex(zorv_core::sha256::of(input)));
    // The number and hash of the previous entry are enough to continue the chain; its other fields
    // are not needed.
    auto const second = after(Link{first.seq, first.hash}, 7, ann, event::Left{});
    EXPECT_EQ(second.seq, 2u);
    EXPECT_EQ(second.hash, chained_to(second, first.hash));
}

TEST(AuditLog, AppendedEntriesReadBackIntact) {
    auto db = log_of_three();
    auto const log = read_all(db);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].who, (Who{"m2", "=Bob"}));
    EXPECT_EQ(log[1].what, Audited{event::AppRoleMade{"editor"}});
    // An intact chain reports how many entries were checked, and an empty log counts as intact
    // with 0.
    EXPECT_EQ(broken(log), Chain{chain::Intact{3}});
    EXPECT_EQ(broken(std::vector<AuditEntry>{}), Chain{chain::Intact{0}});
}

TEST(AuditLog, EveryHashedPartIsCovered) {
    auto db = log_of_three();
    auto const log = read_all(db);
    using Change = void (*)(AuditEntry&);
    // Each change leaves the stored hash as it was, so recomputing entry 2 gives another value.
    // Lambdas without captures convert to the plain function pointers of this array.
    Change const changes[] = {
        [](AuditEntry& e) { e.at_ms += 1; },
        [](AuditEntry& e) { e.who.id += "x"; },
        [](AuditEntry& e) { e.who.name += "x"; },
        [](AuditEntry& e) { e.device += "x"; },
        [](AuditEntry& e) { e.what = event::Left{}; },
    };
    for (auto change : changes) {
        auto altered = log;
        change(altered[1]);
        EXPECT_EQ(broken(altered), Chain{chain::Altered{2}});
    }
    // The report names entry 1, whose own content no longer gives its hash, and not entry 2, which
    // was made from the old one.
    auto rehashed = log;
    rehashed[0].hash = std::string(64, '0');  // the next entry no longer chains onto it
    EXPECT_EQ(broken(rehashed), Chain{chain::Altered{1}});
}

TEST(AuditLog, AnEntryChangedInTheFileIsFound) {
    auto db = log_of_three();
    // The trigger refuses any update, so it has to go before the row can be altered behind the
    // store's back.
    run(db, "DROP TRIGGER _zorv_audit_never_changed");
    run(db, "UPDATE _zorv_audit SET name = 'Robert' WHERE seq = 2");
    EXPECT_EQ(broken(read_all(db)), Chain{chain::Altered{2}});
}

TEST(AuditLog, MissingEntriesShowAsGaps) {
    auto db = log_of_three();
    auto const log = read_all(db);
    // A gap carries the last number before the hole: entries 1 and 3 give 1, while a log starting
    // at 2 gives 0.
    EXPECT_EQ(broken(std::vector<AuditEntry>{log[0], log[2]}), Chain{chain::Gap{1}});
    EXPECT_EQ(broken(std::vector<AuditEntry>{log[1], log[2]}), Chain{chain::Gap{0}});
}

TEST(AuditLog, EntriesAreNeverChangedOrRemoved) {
    auto db = log_of_three();
    // Setting a name to itself changes no value, yet it is refused: the trigger answers to the
    // update, not to a difference.
    auto changed = db.execute("UPDATE _zorv_audit SET name = name WHERE seq = 1", {});
    ASSERT_FALSE(changed);
    EXPECT_NE(changed.error().to_string().find("an entry of the activity log is never changed"), std::string::npos);
    EXPECT_FALSE(db.execute("DELETE FROM _zorv_audit WHERE seq = 3", {}));
}

// A row written around the store (as a damaged or newer file may hold) whose `what` does
// not read is skipped by the reader and shows as a gap, but later entries still chain
// onto its stored number and hash.
TEST(AuditLog, AnUnreadableNewestRowDoesNotBlockLaterEntries) {
    auto db = log_of_three();
    run(db, "INSERT INTO _zorv_audit VALUES (4, 0, 'm1', 'Ann', 'd', '{\"kind\":\"from_the_future\"}', 'abc')");
    append_ok(db, event::Left{});
    auto const log = read_all(db);
    // Five rows are stored but row 4 does not read, so entries 1, 2, 3 and 5 come back. The chain
    // breaks after 3, even though entry 5 was correctly linked to row 4's hash.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back().seq, 5u);
    EXPECT_EQ(log.back().hash, chained_to(log.back(), "abc"));
    EXPECT_EQ(broken(log), Chain{chain::Gap{3}});
}

TEST(AuditLog, ANewestRowWithoutANumberAndHashFailsClearly) {
    auto db = store();
    // A STRICT log cannot hold such a row; a file with a looser table can.
    run(db, "DROP TRIGGER _zorv_audit_never_changed");
    run(db, "DROP TRIGGER _zorv_audit_never_removed");
    run(db, "DROP TABLE _zorv_audit");
    // Untyped columns in a table that is not STRICT let the NULL hash in.
    run(db, "CREATE TABLE _zorv_audit (seq INTEGER PRIMARY KEY, at, member, name, device, what, hash)");
    run(db, "INSERT INTO _zorv_audit VALUES (1, 0, 'm1', 'Ann', 'd', '{}', NULL)");
    // With no hash to chain onto, the append has to fail; starting again from an empty hash would
    // hide the damage.
    auto failed = append(db, ann, event::Left{});
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().failure());
    EXPECT_NE(failed.error().to_string().find("no readable number and hash"), std::string::npos);
}

TEST(AuditLog, UtcText) {
    struct Case {
        std::int64_t ms;
        std::string_view text;
    } const cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {999, "1970-01-01T00:00:00Z"},
        {951782400000, "2000-02-29T00:00:00Z"},
        {earliest_utc_ms, "-9999-01-02T01:59:59Z"},
        {latest_utc_ms, "9999-12-30T22:00:00Z"},
        {earliest_utc_ms - 1, ""},
        {latest_utc_ms + 1, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(utc(c.ms), c.text);
    }
}

TEST(AuditLog, CsvForm) {
    // The header is written even when there are no entries, and lines end in CRLF.
    EXPECT_EQ(as_csv({}), "When (UTC),Who,Member id,Device,What,Hash\r\n");
    auto entry = after(std::nullopt, 0, Asker{{"m2", "=Bob"}, "desk, left"}, event::AppRoleMade{"editor"});
    std::vector<AuditEntry> const log{entry};
    // A name starting with "=" gets an apostrophe in front, so that a spreadsheet shows it as text
    // and does not run it as a formula. The device is quoted because of its comma.
    EXPECT_EQ(as_csv(log), "When (UTC),Who,Member id,Device,What,Hash\r\n"
                           "1970-01-01T00:00:00Z,'=Bob,m2,\"desk, left\",Made the editor role," +
                               entry.hash + "\r\n");
}

// An independent check: python3's sqlite3 and hashlib recompute every hash of the chain
// from the stored rows.
TEST(AuditLog, PythonRecomputesTheChainFromTheRows) {
    auto const path = testing::TempDir() + "/audit_chain.db";
    // The path is the same on every run, so a file left by an earlier one would add its rows and
    // break the count of three.
    std::remove(path.c_str());
    { log_of_three(path); }
    auto const script = testing::TempDir() + "/audit_chain.py";
    // The script builds the hashed text anew, starting from an empty previous hash and ending each
    // part with a NUL. The doubled backslash reaches Python as \0. The stream closes at the end of
    // the statement, so the script is complete before it is run.
    std::ofstream(script) << "import hashlib, sqlite3, sys\n"
                             "db = sqlite3.connect(sys.argv[1])\n"
                             "prev = ''\n"
                             "rows = db.execute('SELECT seq, at, member, name, device, what, hash FROM _zorv_audit "
                             "ORDER BY seq').fetchall()\n"
                             "assert len(rows) == 3\n"
                             "for seq, at, member, name, device, what, stored in rows:\n"
                             "    parts = [prev, str(seq), str(at), member, name, device, what]\n"
                             "    data = b''.join(p.encode('utf-8') + b'\\0' for p in parts)\n"
                             "    assert hashlib.sha256(data).hexdigest() == stored, seq\n"
                             "    prev = stored\n";
    // A failed Python assertion ends in a non-zero exit status, and so does a missing python3;
    // either fails the test.
    EXPECT_EQ(std::system(("python3 " + script + " " + path).c_str()), 0);
}

// A cloud space's log arrives as JSON and is checked with the same chain.
TEST(AuditLog, EntriesTravelAsJsonAndKeepTheirChain) {
    auto db = log_of_three();
    auto const log = read_all(db);
    zorv_core::json::Array list;
    for (auto const& entry : log)
        list.push_back(to_json(entry));
    auto const text = zorv_core::json::compact(list);
    // Just the opening is compared as text, with the time taken from the log, because the times
    // and so the hashes differ between runs.
    auto const start =
        R"([{"seq":1,"at_ms":)" + std::to_string(log[0].at_ms) + R"(,"who":{"id":"m1","name":"Ann"},"device":"Ann's laptop",)";
    EXPECT_TRUE(text.starts_with(start)) << text;
    auto const back = zorv_core::json::parse(text).and_then(read_entries);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, log);
    // The hashes are recomputed from the entries as read, so the event must give the same JSON
    // text after the trip as before it.
    EXPECT_EQ(broken(*back), Chain{chain::Intact{3}});
    // An unknown field is ignored and a time before 1970 is allowed, but the negative number
    // further down is refused.
    auto const extra = zorv_core::json::parse(R"({"seq":1,"at_ms":-1,"who":{"id":"a","name":"b"},"device":"d",)"
                                              R"("what":{"kind":"left"},"hash":"h","note":"ignored"})")
                           .and_then(read_entry);
    EXPECT_TRUE(extra);
    EXPECT_FALSE(zorv_core::json::parse(R"({"seq":-1,"at_ms":0,"who":{"id":"a","name":"b"},"device":"d",)"
                                        R"("what":{"kind":"left"},"hash":"h"})")
                     .and_then(read_entry));
}
