#include "data/history/activity.h"
#include "data/history/listing.h"

#include "data/store/history_reads.h"
#include "snapshot_space.h"

using namespace snapshot_space;
using zorv_data::DataError;
namespace history = zorv_data::history;

namespace {

std::vector<ChangeId> ids_of(std::vector<Change> const& changes) {
    std::vector<ChangeId> ids;
    for (auto const& c : changes)
        ids.push_back(c.id);
    return ids;
}

ChangeQuery query_after(std::optional<ChangeId> after, std::int64_t limit) {
    ChangeQuery query;
    query.after = after;
    query.limit = limit;
    return query;
}

}

TEST(HistoryListing, ChoosesCommitsByTheQuery) {
    auto store = rich_space(":memory:", 5);
    ChangeQuery after;
    after.after = 2;
    after.limit = 3;
    EXPECT_EQ(ids_of(changes(*store, after).value()), (std::vector<ChangeId>{3, 4, 5}));
    after.newest_first = true;
    after.after.reset();
    after.limit = 2;
    auto const newest = changes(*store, after).value();
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_TRUE(newest[0].space_changed);
    EXPECT_EQ(newest[1].apps, std::vector<std::string>{"tasks"});  // removed tasks

    auto const first = changes(*store, query_after(std::nullopt, 1)).value();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].apps, (std::vector<std::string>{"notes", "tasks"}));
    EXPECT_TRUE(first[0].catalog_changed);
    EXPECT_EQ(first[0].tables, (std::vector<TableId>{TableId{1}, TableId{2}}));
    EXPECT_EQ(first[0].author, "person:m1");
    EXPECT_EQ(first[0].intent, "Make the apps");

    // Tags are of notes: the commit that made them and recorded notes' sources is listed for
    // notes, not for tasks; the kind change touched only tasks.
    ChangeQuery tasks;
    tasks.app = "tasks";
    auto const for_tasks = changes(*store, tasks).value();
    for (auto const& c : for_tasks)
        EXPECT_NE(c.intent, "Tag notes");
    EXPECT_EQ(for_tasks.size(), 1u + 5u + 1u + 1u + 1u);  // made, 5 rows, edit, kind change, removal
    ChangeQuery undos;
    undos.kinds = {CommitKind::Undo};
    EXPECT_TRUE(changes(*store, undos).value().empty());

    // The commits that recorded an app's sources: those of the app's listing that name it
    // among their apps, in either order and within a limit.
    for (std::string const app : {"notes", "tasks"}) {
        ChangeQuery of_app;
        of_app.app = app;
        std::vector<ChangeId> recorded;
        auto const listed = changes(*store, of_app).value();
        for (auto const& c : listed)
            if (std::find(c.apps.begin(), c.apps.end(), app) != c.apps.end())
                recorded.push_back(c.id);
        ASSERT_GE(recorded.size(), 2u) << app;
        ChangeQuery sources;
        sources.sources_of = app;
        EXPECT_EQ(ids_of(changes(*store, sources).value()), recorded) << app;
        sources.newest_first = true;
        sources.limit = 1;
        sources.seen_by = "m1";
        EXPECT_EQ(ids_of(changes(*store, sources).value()), std::vector<ChangeId>{recorded.back()}) << app;
    }
}

TEST(HistoryListing, ReadsTheRowChangesOfACommitWithTheirImages) {
    auto store = rich_space(":memory:", 3);
    auto const edit = changes(*store, query_after(4, 1)).value();
    ASSERT_EQ(edit.size(), 1u);
    ASSERT_EQ(edit[0].intent, "Edit and remove");
    auto const rows = row_changes(*store, edit[0].id).value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].op, RowOp::Update);
    EXPECT_EQ(rows[0].row, 2);
    EXPECT_EQ(*rows[0].before->find("c1"), json::Value("note 2"));
    EXPECT_EQ(*rows[0].after->find("c1"), json::Value("note two"));
    EXPECT_EQ(rows[1].op, RowOp::Delete);
    EXPECT_EQ(rows[1].table, TableId{2});
    EXPECT_EQ(rows[1].after, std::nullopt);
}

// Commits the store drops after the listing (for apps the member may not use) don't end
// the page early: only a listing that gave fewer commits than asked is the history's end.
TEST(HistoryActivity, AsksAgainUntilTheListingItselfRunsOut) {
    struct Case { char const* what; std::size_t commits; std::size_t dropped_newest; std::size_t by_host_newest;
                  std::size_t count; std::vector<std::int64_t> asked; std::size_t found; };
    Case const cases[] = {
        {"the host's commits first", 40, 0, 30, 10, {20, 40}, 10},
        {"commits dropped after the listing", 30, 20, 0, 5, {10, 20, 40}, 5},
        {"a short history", 3, 0, 0, 10, {20}, 3},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int64_t> asked;
        auto listing = [&](ChangeQuery const& query) -> zorv_core::Result<history::Listed, DataError> {
            asked.push_back(query.limit);
            EXPECT_EQ(query.seen_by, std::optional<std::string>("m1"));
            history::Listed listed;
            for (std::size_t k = 0; k < c.commits && k < static_cast<std::size_t>(query.limit); ++k) {
                ++listed.listed;
                if (k < c.dropped_newest)
                    continue;
                Change change;
                change.id = c.commits - k;
                change.author = k < c.by_host_newest ? "zorv:host" : "person:m1";
                listed.changes.push_back(change);
            }
            return listed;
        };
        auto const found = history::activity(listing, "m1", c.count).value();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(found.size(), c.found);
        for (auto const& change : found)
            EXPECT_EQ(change.author, "person:m1");
    }
}

// Notes that only their adders read: a member sees the commits that changed their own
// notes, and those that changed no rows or the space's structure, but not the others'.
TEST(HistoryListing, NarrowsToWhatTheMemberMaySee) {
    auto store = SqliteStore::open_path(":memory:").value();
    auto own = notes_catalog();
    own.tables[0].access.read = {zorv_data::access::Own{}};
    apply_ok(*store, with_catalog(*store, own, {CreateTable{TableId{1}}}));
    Apply mine;
    mine.rows = {note(1, "mine")};
    ASSERT_TRUE(store->apply(Stamp::make("app:notes", "Mine").asked_by_member("m1"), mine));
    Apply theirs;
    theirs.rows = {note(2, "theirs")};
    ASSERT_TRUE(store->apply(Stamp::make("app:notes", "Theirs").asked_by_member("m2"), theirs));
    ASSERT_TRUE(store->record_words(stamp("Words")));
    ChangeQuery seen;
    seen.seen_by = "m1";
    std::vector<std::string> intents;
    auto const listed = changes(*store, seen).value();
    for (auto const& change : listed)
        intents.push_back(change.intent);
    EXPECT_EQ(intents, (std::vector<std::string>{"Change", "Mine", "Words"}));
    seen.seen_by.reset();
    EXPECT_EQ(changes(*store, seen).value().size(), 4u);
}
