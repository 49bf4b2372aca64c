#include "data/store/history_reads.h"

#include "store_space.h"

using namespace store_space;

namespace {

std::vector<ChangeId> seen(std::shared_ptr<SqliteStore> const& store, std::string const& member) {
    ChangeQuery query;
    query.seen_by = member;
    auto listed = changes(*store, query);
    EXPECT_TRUE(listed) << listed.error().to_string();
    std::vector<ChangeId> ids;
    for (auto const& change : listed ? *listed : std::vector<Change>{})
        ids.push_back(change.id);
    return ids;
}

}

// The vault is private to m9: its sources and its rows are m9's to see; notes are everyone's.
TEST(StoreChanges, DropTheCommitsOfAppsTheMemberDoesNotUse) {
    auto store = make_space();  // commit 1 records the sources of notes and vault
    ASSERT_TRUE(store->write_edits(by("m9"), "vault", {host::Insert{"secrets", json::Object{}.add("title", "s")}}));
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {note("a")}));
    auto const all = seen(store, "m9");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(seen(store, "m1"), (std::vector<ChangeId>{all[2]}));

    auto const page = activity(*store, "m1", 10);
    ASSERT_TRUE(page) << page.error().to_string();
    ASSERT_EQ(page->size(), 1u);
    EXPECT_EQ(page->front().id, all[2]);
}
