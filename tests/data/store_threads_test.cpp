// Several threads writing and reading one store, with a watcher that calls the store
// again; run under ThreadSanitizer by the "thread" preset.
#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"
#include "store_space.h"

#include <atomic>
#include <thread>

using namespace history_fixtures;
using namespace zorv_data::store;
namespace json = zorv_core::json;

TEST(StoreThreads, WritersReadersAndWatchersShareOneStore) {
    auto store = SqliteStore::open_path(":memory:").value();
    Apply make;
    make.catalog = CatalogChange{std::nullopt, {CreateTable{TableId{1}}}, notes_catalog()};
    ASSERT_TRUE(store->apply(Stamp::make("person:m1", "Make notes"), make));
    std::atomic<int> heard{0};
    auto watch = store->watch([&](Changed const& changed) {
        // Told with no lock held, so calling the store again can't deadlock.
        EXPECT_TRUE(store->any_id_exists("notes", "Notes", {1, 26, 51, 76}));
        EXPECT_TRUE(changed.change.has_value());
        ++heard;
    });
    constexpr int writers = 4, rows_each = 25;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < rows_each; ++i) {
                Apply add;
                std::int64_t const id = w * rows_each + i + 1;
                add.rows = {GuardedRow{std::nullopt, json::Object{}.add("c1", "n"), TableId{1}, id}};
                EXPECT_TRUE(store->apply(Stamp::make("person:m" + std::to_string(w), "Add"), add));
            }
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                EXPECT_EQ(store->catalog().value.tables.size(), 1u);
                EXPECT_TRUE(store->apps());
                auto watcher = store->watch([](Changed const&) {});
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(heard.load(), writers * rows_each);
    std::vector<std::int64_t> last{writers * rows_each};
    EXPECT_TRUE(store->any_id_exists("notes", "Notes", last).value());
}

// Row writes, kept-plan reads, one-off reads and typing asks from several threads while
// another thread keeps replacing the catalog: every write either lands whole or is
// refused, and reads never see a statement planned from a replaced catalog fail.
TEST(StoreThreads, WritesAndReadsThroughPlansRaceCatalogApplies) {
    using namespace store_space;
    auto store = make_space();
    std::atomic<int> heard{0};
    auto watch = store->watch([&](Changed const&) {
        EXPECT_TRUE(store->read_query(host::Query{"notes", fingerprint(titles_query), {}}, "m1"));
        ++heard;
    });
    constexpr int writers = 3, writes_each = 15;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < writes_each; ++i) {
                auto written = store->write_edits(by("m" + std::to_string(w)), "notes", {note("n")});
                EXPECT_TRUE(written && written->rows == 1u) << (written ? "" : written.error().to_string());
            }
        });
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(store->read_query(host::Query{"notes", fingerprint(titles_query), {}}, "m2"));
            EXPECT_TRUE(store->read_once("notes", sql::Template{titles_query}, {}, "m2"));
            // may be refused while the catalog is replaced: only crashes and races count here
            (void)store->type_into("m2", "notes", "notes/1/title", zorv_core::typing::Join{"m2"});
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 6; ++i) {
            auto next = store->catalog();
            next.value.tables[1].access.read = i % 2 == 0 ? std::vector<zorv_data::access::Rule>{zorv_data::access::Own{}}
                                                     : std::vector<zorv_data::access::Rule>{zorv_data::access::Everyone{}};
            Apply change;
            change.catalog = CatalogChange{next.at, {ChangeAccess{TableId{2}}}, next.value};
            EXPECT_TRUE(store->apply(by("m1"), change));
        }
    });
    for (auto& thread : threads)
        thread.join();
    auto const rows = store->read_once("notes", sql::Template{titles_query}, {}, "m1");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.size(), std::size_t{writers * writes_each});
    EXPECT_EQ(heard.load(), writers * writes_each + 6);
}
