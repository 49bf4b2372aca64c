// A shared space for the membership tests: an owner, an admin, a member, a guest and a
// departed member, and an app "notes" declaring the app role "editor".
#pragma once

#include "data/audit/log.h"
#include "data/members.h"
#include "data/members/membership.h"

#include "members_fixture.h"

namespace members_space {

using namespace zorv_data;
using namespace zorv_data::members;
using namespace members_fixture;

// Every identity made here uses the device desk and has no email unless one is passed. Nothing is
// written to a store: the same identity can be a member in one and unknown in another.
inline Authenticated as(std::string id, std::string name, std::optional<std::string> email = std::nullopt) {
    return Authenticated{audit::Asker{{std::move(id), std::move(name)}, "desk"}, std::move(email)};
}

inline Authenticated const owner = as("o", "Olive");
inline Authenticated const admin = as("a", "Ann");
inline Authenticated const member = as("m", "Max");
inline Authenticated const guest = as("g", "Gus");
// An identity like the others; what makes it departed is that space() records its joining and then
// its leaving. The stranger below is not recorded at all.
inline Authenticated const departed = as("d", "Dee");
inline Authenticated const stranger = as("s", "Sam");

// Writes the two rows that make up an app at a commit: the commit itself and its app.json. The
// manifest is bound as a Blob because the content column is BLOB in a STRICT table, which refuses
// text.
inline void add_app(SqliteFile& db, std::string const& app, std::int64_t commit, std::string const& manifest) {
    run(db, "INSERT INTO _zorv_sources (app, commit_id) VALUES (?1, ?2)", {app, commit});
    run(db, "INSERT INTO _zorv_source_files (app, commit_id, path, content) VALUES (?1, ?2, 'app.json', ?3)",
        {app, commit, zorv_data::driver::Blob{{manifest.begin(), manifest.end()}}});
}

// The owner comes first, through record_made, and gets the present time as joining time, while the
// others join at 10. Lists sorted by joining time therefore have o last.
inline SqliteFile space() {
    auto db = store();
    EXPECT_TRUE(record_made(db, owner.asker));
    // The member is recorded before the role is given, as in the rest of the setup, and the role
    // is written even where it is plain Member.
    auto join = [&](Authenticated const& who, roles::SpaceRole role) {
        EXPECT_TRUE(record_member(db, zorv_core::host::Member::make(who.asker.who.id, who.asker.who.name), 10));
        EXPECT_TRUE(change_roles(db, roles::change::SpaceRole{who.asker.who.id, role}));
    };
    join(admin, roles::SpaceRole::Admin);
    join(member, roles::SpaceRole::Member);
    join(guest, roles::SpaceRole::Guest);
    join(departed, roles::SpaceRole::Member);
    // d has been a full member by now, so its row remains with a leaving time instead of being
    // absent.
    EXPECT_TRUE(record_departure(db, "d", 20));
    add_app(db, "notes", 1, R"({"id":"notes","name":"Notes","icon":"note","color":"blue","roles":["editor"]})");
    add_app(db, "default-layout", 1, R"({"id":"default-layout","name":"Layout","icon":"grid","color":"blue","official":true})");
    // Comes last, so that the keys a test reads are its own. The through mark is still 0, so the
    // first key a test queues gets number 1.
    run(db, "DELETE FROM _zorv_index_due");
    return db;
}

inline void PrintTo(Refused const& refused, std::ostream* out) {
    *out << "Refused(" << static_cast<int>(refused.kind) << ", \"" << refused.message << "\")";
}

// Two kinds of no are kept apart. A refusal is an answer and is returned; a store that fails is an
// error, reported here and turned into Decision{false}, so the test has failed even if false was
// expected.
inline Decision decided(SqliteFile& db, Authenticated const& who, MembershipStep const& step) {
    auto answer = decide(db, who, step);
    EXPECT_TRUE(answer) << answer.error().to_string();
    return answer ? *answer : Decision{false};
}

// Keeps what happened and drops the rest of the entry, such as its time, so tests can compare
// whole entries. The oldest is first, and back() is the latest.
inline std::vector<audit::Audited> log_of(SqliteFile& db) {
    std::vector<audit::Audited> out;
    // Held in a local so that the entries outlive the loop over them.
    auto const log = audit::entries(db).value();
    for (auto const& entry : log)
        out.push_back(entry.what);
    return out;
}

inline std::vector<std::string> keys_due(SqliteFile& db) {
    std::vector<std::string> keys;
    // Sorting by seq gives the order in which the keys are due, which is what the tests compare.
    for (auto const& row : rows(db, "SELECT key FROM _zorv_index_due ORDER BY seq"))
        keys.push_back(std::get<std::string>(row[0]));
    return keys;
}

}
