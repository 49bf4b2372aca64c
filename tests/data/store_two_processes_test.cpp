// Two processes on one store file: a change prepared against what one process read is
// checked against what the file holds, not against what that process holds in memory.
#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace history_fixtures;
using namespace zorv_data::store;
using zorv_data::DataError;
namespace json = zorv_core::json;

namespace {

CatalogChange catalog_change(Catalog catalog, std::optional<ChangeId> was, std::vector<Step> steps) {
    CatalogChange change;
    change.was = was;
    change.steps = std::move(steps);
    change.catalog = std::move(catalog);
    return change;
}

Catalog with_extra(Catalog catalog) {
    catalog.tables.push_back(table(2, "Extra", {column(1, "label", kind(KindType::Text))}, "notes"));
    return catalog;
}

// Runs `work` in a child process and answers its exit status.
template<class Work>
int in_child(Work work) {
    pid_t const child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}

TEST(StoreTwoProcesses, ACatalogChangeMadeAgainstAnOlderCatalogOfTheFileConflicts) {
    TempFile file("space.sqlite");
    auto mine = SqliteStore::open_path(file.path()).value();
    Apply first;
    first.catalog = catalog_change(notes_catalog(), std::nullopt, {CreateTable{1}});
    ASSERT_EQ(mine->apply(Stamp::make("person:m1", "Notes"), first).value(), std::optional<ChangeId>(1));

    // The other process adds a table Extra with one row: commit 2.
    int const status = in_child([&] {
        auto theirs = SqliteStore::open_path(file.path());
        if (!theirs)
            return 1;
        Apply extra;
        extra.catalog = catalog_change(with_extra(notes_catalog()), ChangeId{1}, {CreateTable{2}});
        extra.rows = {GuardedRow{std::nullopt, json::Object{}.add("c1", "kept"), TableId{2}, 1}};
        auto made = (*theirs)->apply(Stamp::make("person:m2", "Extra"), extra);
        return made && *made == std::optional<ChangeId>(2) ? 0 : 2;
    });
    ASSERT_EQ(status, 0);

    // This process still holds commit 1's catalog and changes it: the file says commit 2.
    Catalog renamed = notes_catalog();
    renamed.tables.front().name = "Jottings";
    Apply stale;
    stale.catalog = catalog_change(renamed, mine->catalog().at, {});
    auto made = mine->apply(Stamp::make("person:m1", "Rename"), stale);
    ASSERT_FALSE(made);
    EXPECT_TRUE(std::holds_alternative<DataError::Conflict>(made.error().kind)) << made.error().diagnostic();
    // Read again, the catalog is the file's, and the change made against it lands with Extra kept.
    auto const reread = mine->catalog();
    EXPECT_EQ(reread.at, std::optional<ChangeId>(2));
    EXPECT_EQ(reread.value, with_extra(notes_catalog()));
    Apply again;
    Catalog both = with_extra(notes_catalog());
    both.tables.front().name = "Jottings";
    again.catalog = catalog_change(both, reread.at, {});
    ASSERT_EQ(mine->apply(Stamp::make("person:m1", "Rename"), again).value(), std::optional<ChangeId>(3));
    EXPECT_EQ(mine->catalog().value.tables.size(), 2u);
}
