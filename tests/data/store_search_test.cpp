/*
 * Searches a two-app store as different members and compares whole result lists, so order, row ids
 * and hidden rows are checked together. The rows go in through write_edits first, since the ids
 * and owners they get there decide what each search should answer.
 */
#include "store_space.h"

using namespace store_space;
using host::FoundRow;

namespace {

// The titles of every table searchable; a note is read by the member who added it only.
std::shared_ptr<SqliteStore> searchable_space() {
    auto catalog = space_catalog();
    for (auto& t : catalog.tables)
        t.columns[0].searchable = true;
    catalog.tables[0].access.read = {zorv_data::access::Own{}};
    return make_space(catalog);
}

host::Insert row(std::string table, std::string title) {
    return host::Insert{std::move(table), json::Object{}.add("title", std::move(title))};
}

// A failed search is reported here and comes back as an empty list, so the tests can compare lists
// directly.
std::vector<FoundRow> search(std::shared_ptr<SqliteStore> const& store, std::string const& text,
                             std::string const& member) {
    auto found = store->search(text, member);
    EXPECT_TRUE(found) << found.error().to_string();
    return found ? *found : std::vector<FoundRow>{};
}

}

// Case is ignored and the start of a word is enough: both "APPLE" and "app" find "apple".
TEST(StoreSearch, FindsRowsOfTheAppsTheMemberUsesThroughTheirRowRules) {
    auto store = searchable_space();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {row("notes", "apple of m1"), row("notes", "pear")}));
    // m1's two notes took ids 1 and 2, so this one is row 3 in the expected list.
    ASSERT_TRUE(store->write_edits(by("m9"), "notes", {row("notes", "apple of m9")}));
    // Tasks are changed by holders of the editor role only, so m9 needs it before the next write.
    ASSERT_TRUE(store->change_roles(zorv_data::roles::change::AppRole{"m9", "editor", true}));
    ASSERT_TRUE(store->write_edits(by("m9"), "notes", {row("tasks", "apple task")}));
    ASSERT_TRUE(store->write_edits(by("m9"), "vault", {row("secrets", "apple apple secret")}));

    // m9 uses both apps: the secret holds the word twice and comes first; m1's note is hidden.
    EXPECT_EQ(search(store, "APPLE", "m9"), (std::vector<FoundRow>{{"vault", "Secrets", 1, "apple apple secret"},
                                                                     {"notes", "Notes", 3, "apple of m9"},
                                                                     {"notes", "Tasks", 1, "apple task"}}));
    // m1 does not use the private vault and does not read m9's note.
    EXPECT_EQ(search(store, "app", "m1"), (std::vector<FoundRow>{{"notes", "Notes", 1, "apple of m1"},
                                                                   {"notes", "Tasks", 1, "apple task"}}));
    // Text without a word in it is answered with no rows and no error.
    EXPECT_TRUE(search(store, "?!", "m1").empty());
}

TEST(StoreSearch, ListsAtMostTwentyRowsNewestFirstAmongEquals) {
    auto store = searchable_space();
    std::vector<host::Edit> notes;
    for (int i = 1; i <= 25; ++i)
        notes.push_back(row("notes", "plum " + std::to_string(i)));
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", notes));
    auto const found = search(store, "plum", "m1");
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front(), (FoundRow{"notes", "Notes", 25, "plum 25"}));
    // Of the ids 1 to 25 the newest twenty are kept, 25 down to 6.
    EXPECT_EQ(found.back(), (FoundRow{"notes", "Notes", 6, "plum 6"}));
}
