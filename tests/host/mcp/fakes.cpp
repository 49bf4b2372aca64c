/*
 * Keeps spaces, a host, a token store, approvals and a caller in memory, so tests can drive the
 * MCP code and then look at what it did. FakeCaller passes each request to a space under the
 * client name fake, and FakeSpace applies writes to its map of rows and records what it was asked.
 * Methods that touch the state of a space, host, token store or approvals lock that object's
 * mutex, since a server may call them from its own threads. Tests set members such as
 * holdings_fail and refuses to reach the failing paths.
 */
#include "host/mcp/fakes.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace zorv_test::mcp {

using zorv_core::make_unexpected;
namespace host = zorv_core::host;

zorv_data::catalog::CatalogTable notes_table() {
    using namespace zorv_data::catalog;
    CatalogTable table;
    table.id = TableId{1};
    table.app = "notes";
    table.name = "notes";
    table.physical = "t1";
    // Three cases to tell apart: text is required, pinned is optional, and secret has the flag
    // before the last one set, which the others don't, and is missing from what app_held lists.
    // The physical names t1 and c1 to c3 differ from the shown names, so a mix-up would be seen in
    // the expected text.
    table.columns = {
        CatalogColumn{1, "text", "c1", ColumnKind{KindType::Text, {}}, false, std::nullopt, false, true},
        CatalogColumn{2, "pinned", "c2", ColumnKind{KindType::Boolean, {}}, true, std::nullopt, false, false},
        CatalogColumn{3, "secret", "c3", ColumnKind{KindType::Text, {}}, true, std::nullopt, true, false},
    };
    return table;
}

Holding notes_holding() {
    Holding holding;
    holding.app.id = "notes";
    holding.app.name = "Notes";
    holding.app.description = "Short notes.";
    holding.tables = {notes_table()};
    // add has docs and an optional parameter, while count has neither, so both forms of
    // description and schema get tested. Adding or reordering functions here shifts the tool
    // indexes used in the catalogue tests.
    holding.functions = {
        {"add", {{"text", "string", false}, {"pinned", "boolean", true}}, "Promise<number>", "Adds a note."},
        {"count", {}, "number", std::nullopt},
    };
    return holding;
}

zorv_core::Result<std::vector<Holding>, Sentence> FakeSpace::holdings() {
    std::scoped_lock lock(mutex);
    if (holdings_fail)
        return make_unexpected(*holdings_fail);
    return held;
}

// Takes no notice of holdings_fail, so a test can have a space whose apps are known while its
// holdings can't be read.
zorv_core::Result<std::vector<zorv_core::app::AppManifest>, Sentence> FakeSpace::apps() {
    std::scoped_lock lock(mutex);
    std::vector<zorv_core::app::AppManifest> manifests;
    for (auto const& holding : held)
        manifests.push_back(holding.app);
    return manifests;
}

void FakeSpace::ask_private(std::string const& app, zorv_core::roles::AppUsers users) {
    std::scoped_lock lock(mutex);
    privates.emplace_back(app, std::move(users));
}

// The SQL isn't run: whatever the query, the result is all the stored rows and then the extra
// ones. The read is recorded first, so one for an unknown app is kept as well.
zorv_core::Result<std::vector<json::Object>, Sentence> FakeSpace::read_for_client(OneOffRead const& read) {
    std::scoped_lock lock(mutex);
    reads.push_back(read);
    if (read.app != "notes")
        return make_unexpected(Sentence("There is no app " + read.app + " in this space."));
    std::vector<json::Object> found;
    for (auto const& [id, row] : rows)
        found.push_back(row);
    // Extra rows stop at a total of 1001, one more than the 1000 that the read tool's description
    // allows, so a caller can be tested with too many rows. With 1 stored row and extra_rows at
    // 1500, 1000 are added.
    for (std::size_t i = 0; i < extra_rows && found.size() < 1001; ++i)
        found.push_back(json::Object{}.add("n", i));
    return found;
}

namespace {

// The one app the fake space holds.
zorv_core::Result<void, Sentence> app_held(host::Write const& write) {
    if (write.app != "notes")
        return make_unexpected(Sentence("There is no app " + write.app + " in this space."));
    return {};
}

}

// Looks at the app alone; tables, rows and who is asking make no difference here.
zorv_core::Result<void, Sentence> FakeSpace::check_write(host::Write const& write, OnBehalf const&) { return app_held(write); }

zorv_core::Result<host::Commit, Sentence> FakeSpace::write_on_behalf(host::Write const& write, OnBehalf const& who) {
    std::scoped_lock lock(mutex);
    // Recorded before the app is checked, so a write that fails still appears in writes.
    writes.emplace_back(write, author_of(who));
    // Leaves here on an unknown app, before a row is touched or a commit number is used.
    ZORV_TRY(app_held(write));
    std::uint64_t changed = 0;
    for (auto const& edit : write.edits) {
        if (auto const* insert = std::get_if<host::Insert>(&edit)) {
            // The row's id is the key it is stored under below, so next_row may only move on after
            // both are set.
            auto row = json::Object{}.add("id", next_row);
            for (auto const& member : insert->values.members)
                row.add(member.key, member.value);
            rows[next_row++] = std::move(row);
            ++changed;
        } else if (auto const* update = std::get_if<host::Update>(&edit)) {
            // An update of a row that doesn't exist is passed over and not counted; it isn't an
            // error.
            auto found = rows.find(update->row);
            if (found == rows.end())
                continue;
            for (auto const& member : update->values.members) {
                // A value already in the row is replaced where it stands, which keeps the order of
                // members, and a new one goes at the end.
                bool set = false;
                for (auto& kept : found->second.members)
                    if (kept.key == member.key) {
                        kept.value = member.value;
                        set = true;
                    }
                if (!set)
                    found->second.add(member.key, member.value);
            }
            // Counts the row even if the new values equal the old ones.
            ++changed;
        } else if (auto const* remove = std::get_if<host::Remove>(&edit)) {
            // erase gives 1 for a row that was there and 0 for one that wasn't.
            changed += rows.erase(remove->row);
        }
    }
    // A write that changed nothing gets no commit and uses up no number, so the next real change
    // still gets the next one.
    if (changed == 0)
        return host::Commit{std::nullopt, 0};
    auto const id = next_commit++;
    // The fourth value is worked out from the commit number, so commit 3 has 3000 in each run,
    // with no clock involved.
    changes.push_back(ClientChange{m_id, write.intent, id, static_cast<std::int64_t>(id) * 1000, false, true});
    return host::Commit{id, changed};
}

zorv_core::Result<json::Value, Sentence> FakeSpace::call_on_behalf(std::string const& app, std::string const& function,
                                                                  json::Array const& arguments, OnBehalf const& who) {
    std::scoped_lock lock(mutex);
    calls.emplace_back(arguments, "app:" + app + " asked by " + author_of(who));
    // No app code runs: count gives the number of stored rows, and any other name gives back the
    // name and arguments it was called with. Rows stay as they are, so a call makes no commit.
    if (function == "count")
        return json::Value(rows.size());
    return json::Value(json::Object{}.add("called", function).add("with", arguments));
}

// The client's name is ignored here and in changes_of_client: both look at all changes of the
// space.
std::optional<ClientChange> FakeSpace::newest_commit_by(std::string const&) {
    std::scoped_lock lock(mutex);
    if (changes.empty())
        return std::nullopt;
    return changes.back();
}

std::vector<ClientChange> FakeSpace::changes_of_client(std::string const&, std::size_t limit) {
    std::scoped_lock lock(mutex);
    // Reversed, so the newest come first: commits 1, 2 and 3 with a limit of 2 give 3 and 2.
    std::vector<ClientChange> newest(changes.rbegin(), changes.rend());
    // Without this check, resize would pad a list shorter than the limit with blank changes.
    if (newest.size() > limit)
        newest.resize(limit);
    return newest;
}

// Only notes which change was to be undone; the rows and the list of changes stay as they were.
zorv_core::Result<void, Sentence> FakeSpace::try_undo_change(std::uint64_t change) {
    std::scoped_lock lock(mutex);
    undone.push_back(change);
    return {};
}

zorv_core::Result<std::vector<std::string>> FakeHost::spaces() {
    std::scoped_lock lock(mutex);
    std::vector<std::string> ids;
    for (auto const& space : all)
        ids.push_back(space->id());
    // These ids are listed but have no space in all, so open_space fails for them, which gives
    // tests a space that can't be opened.
    ids.insert(ids.end(), unopenable.begin(), unopenable.end());
    return ids;
}

// Hands out the same object the test holds, so what a call does can be seen there. If two spaces
// share an id, the first one added is found.
zorv_core::Result<std::shared_ptr<SpaceAccess>> FakeHost::open_space(std::string const& id) {
    std::scoped_lock lock(mutex);
    for (auto const& space : all)
        if (space->id() == id)
            return std::shared_ptr<SpaceAccess>(space);
    return make_unexpected(zorv_core::Error::failed("no space " + id));
}

std::shared_ptr<FakeSpace> FakeHost::add(std::string id, std::string name) {
    auto space = std::make_shared<FakeSpace>(std::move(id), std::move(name));
    std::scoped_lock lock(mutex);
    all.push_back(space);
    return space;
}

zorv_core::Result<void> FakeKept::keep(std::string const& client, std::string const& token) {
    std::scoped_lock lock(mutex);
    // A refused keep leaves the client's earlier token in place; a successful one replaces it.
    if (refuses)
        return make_unexpected(zorv_core::Error::failed("the keyring is locked"));
    tokens[client] = token;
    return {};
}

zorv_core::Result<std::optional<std::string>> FakeKept::read(std::string const& client) {
    std::scoped_lock lock(mutex);
    auto found = tokens.find(client);
    // A client without a token is a success with nothing in it, so callers can tell it from a
    // store that failed.
    if (found == tokens.end())
        return std::optional<std::string>{};
    return std::optional<std::string>{found->second};
}

zorv_core::Result<void> FakeKept::forget(std::string const& client) {
    std::scoped_lock lock(mutex);
    // Forgetting a client that has no token does nothing and still succeeds.
    tokens.erase(client);
    return {};
}

void FakeApprovals::ask(AskedFirst question, Reply reply) {
    std::optional<bool> answered;
    {
        std::scoped_lock lock(mutex);
        asked.push_back(std::move(question));
        // A held reply is kept for the test to call later, so it can see what happens while the
        // person hasn't answered.
        if (holds) {
            held.push_back(std::move(reply));
            return;
        }
        answered = answer;
    }
    // Called after the lock is released, so a reply may ask again without a deadlock. If answer
    // has no value, the question is recorded and no reply comes.
    if (answered)
        reply(*answered);
}

zorv_core::Result<void, Sentence> FakeCaller::approved(SpaceAccess&, std::string const& what) {
    // Recorded before the refusal, so a test sees the question either way.
    asked.push_back(what);
    if (refuses)
        return make_unexpected(*refuses);
    return {};
}

zorv_core::Result<std::vector<json::Object>, Sentence> FakeCaller::read(SpaceAccess& space, OneOffRead read) {
    return space.read_for_client(read);
}

zorv_core::Result<host::Commit, Sentence> FakeCaller::write(SpaceAccess& space, host::Write const& write) {
    return space.write_on_behalf(write, ForClient{"fake"});
}

zorv_core::Result<void, Sentence> FakeCaller::check_write(SpaceAccess& space, host::Write const& write) {
    return space.check_write(write, ForClient{"fake"});
}

zorv_core::Result<json::Value, Sentence> FakeCaller::call(SpaceAccess& space, std::string const& app,
                                                         std::string const& function, json::Array const& arguments) {
    return space.call_on_behalf(app, function, arguments, ForClient{"fake"});
}

namespace {
std::filesystem::path tests_folder() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    return std::filesystem::temp_directory_path() / ("zorv-mcp-tests-" + std::to_string(::getpid()));
}
}

std::filesystem::path fresh_folder(std::string const& name) {
    // A static is initialised once, so the cleanup is registered by the first call only. atexit
    // takes a plain function, so the inner lambda captures nothing and works out the folder again,
    // and the error_code keeps a failed removal from throwing during exit.
    static bool const removed_at_exit = [] {
        return std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tests_folder(), ec);
        }) == 0;
    }();
    (void)removed_at_exit;
    auto folder = tests_folder() / name;
    // Clears what an earlier test left under this name, so a second call with the same name wipes
    // the first caller's files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

json::Value parse(std::string_view text) {
    auto value = zorv_core::json::parse(text);
    // EXPECT is used because ASSERT can't return from a function that gives a value. On bad JSON
    // the test is marked failed and goes on with a default Value.
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

}
