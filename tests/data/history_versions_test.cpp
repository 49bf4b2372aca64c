/*
 * Checks the parts of a space that are kept as versions by commit: the catalog, app sources, query
 * templates and the space definition. A version is recorded under a commit id, and a read as of
 * some commit finds the newest version at or before it, while no commit means the newest of all.
 * The ids are chosen by hand with gaps, so a read can fall before, on or between versions. The
 * last test covers the list of referred files.
 */
#include "data/history/commits.h"
#include "data/history/versions.h"

#include "history_test_fixtures.h"

using namespace history_fixtures;
namespace history = zorv_data::history;
using zorv_data::history::Files;

namespace {

// Records what `record` writes as commit `id`, by hand, so that ids can have gaps.
template<class Record>
void at_commit(SqliteFile& db, std::uint64_t id, Record&& record) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run.
    auto done = record(db, id);
    ASSERT_TRUE(done) << done.error().to_string();
}

}

TEST(HistoryVersions, CatalogAsOfACommitIsItsNewestVersionAtOrBefore) {
    auto db = prepared();
    // With nothing recorded yet, the read succeeds with an empty catalog and no commit id instead
    // of failing.
    auto none = history::catalog_at(db, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->at);
    EXPECT_TRUE(none->catalog.tables.empty());
    auto three = notes_catalog();
    auto seven = notes_catalog();
    seven.tables[0].name = "Jottings";
    at_commit(db, 3, [&](auto& sql, auto id) { return history::record_catalog(sql, id, three); });
    at_commit(db, 7, [&](auto& sql, auto id) { return history::record_catalog(sql, id, seven); });
    struct Case { std::optional<std::uint64_t> at; std::optional<std::uint64_t> found; char const* name; };
    // With versions at 3 and 7, asking for 2 finds none, 6 falls back to 3, and no commit gives 7.
    // A null name skips the name check where there is no table to look at.
    Case const cases[] = {{2, std::nullopt, nullptr}, {3, 3, "Notes"}, {6, 3, "Notes"}, {7, 7, "Jottings"},
                          {std::nullopt, 7, "Jottings"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.at.value_or(0));
        auto read = history::catalog_at(db, c.at);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->at, c.found);
        if (c.name) {
            EXPECT_EQ(read->catalog.tables.at(0).name, c.name);
        }
    }
}

TEST(HistoryVersions, ARemovedAppKeepsItsOlderFilesAndForgetsItsStoredValues) {
    auto db = prepared();
    Files const files{{"app.json", "{\"id\":\"todo\",\"name\":\"Todo\",\"icon\":\"list\",\"color\":\"blue\",\"uses\":[\"notes\"]}"}, {"main.tsx", "x"}};
    at_commit(db, 4, [&](auto& sql, auto id) { return history::record_sources(sql, "todo", id, files); });
    // The value is stored before the app is removed, so the empty table further down shows that
    // the removal deleted it.
    run(db, "INSERT INTO _zorv_stored (app, member, key, value) VALUES ('todo', 'm1', 'k', '1')");
    EXPECT_EQ(history::apps(db).value(), std::vector<std::string>{"todo"});
    // Recording an empty set of files is what removes an app. It is a version like any other: the
    // newest sources version is then 9 with no files, not a missing one, while apps() no longer
    // lists the app.
    at_commit(db, 9, [&](auto& sql, auto id) { return history::record_sources(sql, "todo", id, Files{}); });
    EXPECT_TRUE(history::apps(db).value().empty());
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_stored").empty());
    auto const now = history::sources_version(db, "todo", std::nullopt).value();
    EXPECT_EQ(now, std::optional<std::uint64_t>(9));
    EXPECT_TRUE(history::sources_of(db, "todo", now).value().empty());
    // Commit 8 lies between the versions 4 and 9, so it reads version 4 with its files and uses.
    // Commit 3 comes before the first version and finds nothing.
    auto const before = history::sources_version(db, "todo", 8).value();
    EXPECT_EQ(history::sources_of(db, "todo", before).value(), files);
    EXPECT_EQ(history::uses_of(db, "todo", before).value(), std::vector<std::string>{"notes"});
    EXPECT_FALSE(history::sources_version(db, "todo", 3).value());
}

TEST(HistoryVersions, UsesOfAnUnreadableManifestAreNone) {
    auto db = prepared();
    // A lone brace isn't valid JSON. It is still recorded, and uses_of answers with an empty list
    // instead of an error, both for the named version and for the newest.
    at_commit(db, 1, [&](auto& sql, auto id) { return history::record_sources(sql, "a", id, Files{{"app.json", "{"}}); });
    EXPECT_TRUE(history::uses_of(db, "a", 1).value().empty());
    EXPECT_TRUE(history::uses_of(db, "a", std::nullopt).value().empty());
}

TEST(HistoryVersions, TemplatesAreKeptOncePerFingerprint) {
    auto db = prepared();
    // Three templates are given but two are equal, so the table holds two rows.
    std::vector<history::TemplateParts> const templates{{"SELECT * FROM notes WHERE id = ", ""}, {"SELECT 1"},
                                                        {"SELECT 1"}};
    at_commit(db, 2, [&](auto& sql, auto id) { return history::record_templates(sql, "a", id, templates); });
    // An empty list at commit 3 ends the use of the templates from there on. The two rows stay,
    // since commit 2 must still read them.
    at_commit(db, 3, [&](auto& sql, auto id) { return history::record_templates(sql, "a", id, {}); });
    EXPECT_EQ(rows(db, "SELECT count(*) FROM _zorv_templates"), (Rows{{std::int64_t{2}}}));
    auto read = history::templates_of(db, "a", 2).value();
    ASSERT_EQ(read.size(), 2u);
    // The template is searched for because the order of the templates read isn't part of what is
    // checked.
    EXPECT_TRUE(std::find(read.begin(), read.end(), templates[0]) != read.end());
    EXPECT_TRUE(history::templates_of(db, "a", 3).value().empty());
}

TEST(HistoryVersions, SpaceDefinitionReadsBackItsNewestVersion) {
    auto db = prepared();
    EXPECT_FALSE(history::space(db).value());
    zorv_data::store::SpaceDefinition definition;
    // False is the value that differs from what an absent member reads as, so it proves the round
    // trip. The '{}' written by hand at the end reads as true.
    definition.chat_reads_data = false;
    at_commit(db, 5, [&](auto& sql, auto id) { return history::record_space(sql, id, definition); });
    // The stored text is compared as a whole, so a new member in the written definition changes
    // this expectation.
    EXPECT_EQ(rows(db, "SELECT definition FROM _zorv_spaces"), (Rows{{std::string("{\"chat_reads_data\":false}")}}));
    auto read = history::space(db).value();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at, std::optional<std::uint64_t>(5));
    EXPECT_EQ(read->definition, definition);
    run(db, "INSERT INTO _zorv_spaces (commit_id, definition) VALUES (6, '{}')");
    EXPECT_TRUE(history::space(db).value()->definition.chat_reads_data);
}

TEST(HistoryVersions, ReferredFilesSkipWhatIsNoHash) {
    auto db = prepared();
    std::string const lower(64, 'e');
    // Four rows give one file: the lowercase hash is there for two commits and is returned once,
    // while 64 uppercase letters and a short text don't count as hashes.
    run(db, "INSERT INTO _zorv_file_refs (hash, commit_id) VALUES ('" + lower + "', 1), ('" + lower + "', 2), ('" +
                std::string(64, 'E') + "', 1), ('short', 1)");
    auto found = history::referred_files(db).value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text(), lower);
}
