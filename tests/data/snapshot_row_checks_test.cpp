/*
 * Runs the row checks of a snapshot on rows made by hand and compares the reason each gives with
 * the expected one. cases() is the table of checks, values and reasons, and one test walks through
 * it, so another rule needs only another entry. The values of an entry stand in the column order
 * of the table its check belongs to. The second test goes through a kept table's takes(), which
 * also looks at the kinds of the values and puts a check's bare reason into the damage sentence.
 */
#include "data/snapshot/row_checks.h"

#include "data/snapshot/layout.h"
#include "fixtures.h"
#include "fixtures/snapshot/builders.h"

#include "core/fingerprint.h"

#include <gtest/gtest.h>

using namespace snapshot_fixtures;
namespace snapshot = zorv_data::snapshot;

namespace {

SqlValue t(std::string text) { return SqlValue{std::move(text)}; }
// The parameter widens an int literal to the 64-bit integer that SqlValue holds, so entries can
// say i(0) for a number and nullptr for a null.
SqlValue i(std::int64_t n) { return SqlValue{n}; }

// The parentheses matter: they repeat the letter a 64 times, which is a well-formed lowercase hex
// hash, while braces would make a string of two characters.
std::string const hash(64, 'a');

// Gives the table and its columns ordinary ids and names and takes only the physical names from
// the caller. For {"c1", "c7"} the columns are f0 with id 1 kept as c1, and f1 with id 2 kept as
// c7. The catalog entries therefore differ only in physical names and in the number of columns.
std::string catalog_json(std::string physical, std::vector<std::string> columns) {
    std::vector<fixtures::CatalogColumn> made;
    for (std::size_t n = 0; n < columns.size(); ++n) {
        made.push_back(fixtures::column(static_cast<fixtures::ColumnId>(n + 1), "f" + std::to_string(n),
                                        fixtures::kind(fixtures::KindType::Text)));
        // column() is given no physical name, so the caller's name is put in afterwards.
        made.back().physical = columns[n];
    }
    auto table = fixtures::table(1, "Notes", made, "notes");
    table.physical = std::move(physical);
    return fixtures::catalog_text(fixtures::Catalog{{table}});
}

// Counts from 1, so 98 gives c1 to c98 without gaps or leading zeros, and 0 gives an empty list.
std::vector<std::string> numbered_columns(int n) {
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k)
        names.push_back("c" + std::to_string(k));
    return names;
}

// The entries are plain brace lists, so the order of these fields is the order inside each entry.
// A reason that ends in a space is only the beginning of the expected text.
struct Case {
    char const* what;
    snapshot::RowCheck check;
    std::vector<SqlValue> values;
    std::string reason;  // empty: the row passes
};

std::vector<Case> cases() {
    // Computed from the one-part template SELECT 1, so the matching entry doesn't depend on a
    // written-out fingerprint. The JSON text in that entry has to spell the same single part.
    auto const fingerprint = zorv_core::Fingerprint::of_template(std::vector<std::string>{"SELECT 1"}).fmt();
    // Several entries sit on a boundary. An archive of commits 3 to 7 has to be named exactly 3-7;
    // 03-7 has the same numbers and is still refused. The names c07 and c+7 are refused although a
    // lenient reader would take both for 7, and 4294967296 is 2 to the 32nd power, one more than
    // 32 bits hold. With id and addedBy, 98 columns make 100 and pass, while 99 make 101 and
    // don't.
    return {
        {"a commit of a known kind", snapshot::commit_fits,
         {i(1), nullptr, i(0), t("person:m"), t("x"), nullptr, nullptr, t("apply"), nullptr, nullptr}, ""},
        {"a commit numbered 0", snapshot::commit_fits,
         {i(0), nullptr, i(0), t("a"), t("x"), nullptr, nullptr, t("write"), nullptr, nullptr},
         "a commit in it is of a kind tallowin doesn't know: Some(\"write\")"},
        {"a commit without kind", snapshot::commit_fits,
         {i(2), nullptr, i(0), t("a"), t("x"), nullptr, nullptr, nullptr, nullptr, nullptr},
         "a commit in it is of a kind tallowin doesn't know: None"},
        {"a touched table that is no id", snapshot::commit_table_fits, {i(1), t("A-1")},
         "its history names a table \"A-1\" tallowin doesn't give"},
        {"an insert into an empty object", snapshot::row_change_fits,
         {i(1), i(1), t("1"), i(1), t("insert"), nullptr, t(" {}")}, ""},
        {"an image that is a list", snapshot::row_change_fits,
         {i(1), i(1), t("1"), i(1), t("update"), t("{}"), t("[1]")}, "a row change in it holds a row that doesn't read"},
        {"an image cut short", snapshot::row_change_fits, {i(1), i(1), t("1"), i(1), t("delete"), t("{\"a\":"), nullptr},
         "a row change in it holds a row that doesn't read"},
        {"an op of another case", snapshot::row_change_fits, {i(1), i(1), t("1"), i(1), t("Insert"), nullptr, nullptr},
         "a row change in it is neither an insert, an update nor a delete"},
        {"sources of no app", snapshot::names_an_app, {t(""), i(1)}, "an app in it has no name"},
        {"a file without path", snapshot::source_file_fits, {t("notes"), i(1), t(""), Blob{}},
         "a file of an app in it has no name"},
        {"a query that matches its fingerprint", snapshot::template_fits,
         {t("notes"), i(1), t(fingerprint), t("[\"SELECT 1\"]")}, ""},
        {"a query of another fingerprint", snapshot::template_fits,
         {t("notes"), i(1), t(std::string(32, '0')), t("[\"SELECT 1\"]")},
         "a query of an app in it doesn't match its fingerprint"},
        {"a query whose parts aren't texts", snapshot::template_fits, {t("notes"), i(1), t(fingerprint), t("[1]")},
         "a query of an app in it doesn't read"},
        {"a space that doesn't read", snapshot::space_fits, {i(1), t("[]")}, "the space's look in it doesn't read"},
        {"a member without id", snapshot::names_a_member, {t(""), t("Ada"), t("red"), i(0), i(0), nullptr},
         "a member in it has no name"},
        {"every app role", snapshot::role_fits, {t("m1"), t("*")}, ""},
        {"a role that isn't one", snapshot::role_fits, {t("m1"), t("no such role!")},
         "a member in it holds a role tallowin doesn't name: \"no such role!\""},
        {"changers no one offers", snapshot::changers_fit, {t("notes"), t("everyone")},
         "who may change an app in it isn't a choice tallowin offers"},
        {"users that don't read", snapshot::users_fit, {t("notes"), t("{\"private\":1}")},
         "who may use an app in it isn't a choice tallowin offers"},
        {"a remembered value that isn't JSON", snapshot::stored_fits, {t("notes"), t("m1"), t("k"), t("{")},
         "a value an app remembered doesn't read"},
        {"a hash in upper case", snapshot::file_ref_fits, {t(std::string(64, 'A')), i(1)},
         "\"" + std::string(64, 'A') + "\" is not a file's hash: it is 64 lowercase hex digits, the SHA-256 of the file"},
        {"a file's hash", snapshot::file_ref_fits, {t(hash), i(1)}, ""},
        {"an answer that isn't JSON", snapshot::call_fits, {t("m1"), t("c1"), t("nope"), i(0)},
         "the answer to a call in it doesn't read"},
        {"an archive named by its commits", snapshot::archived_fits, {t("3-7"), i(3), i(7), i(5), i(0), i(0)}, ""},
        {"an archive named with a leading zero", snapshot::archived_fits, {t("03-7"), i(3), i(7), i(5), i(0), i(0)},
         "an archive of older history in it isn't named by the commits it holds"},
        {"an archive from commit 0", snapshot::archived_fits, {t("0-7"), i(0), i(7), i(5), i(0), i(0)},
         "an archive of older history in it isn't named by the commits it holds"},
        {"an invitation for a guest", snapshot::invitation_fits,
         {t("h"), t("i1"), t("m1"), i(0), i(1), t("anyone"), t("guest"), nullptr, i(0), nullptr}, ""},
        {"an invitation that makes owners", snapshot::invitation_fits,
         {t("h"), t("i1"), t("m1"), i(0), i(1), t("one"), t("owner"), nullptr, i(0), nullptr},
         "an invitation in it gives a role an invitation never gives"},
        {"an invitation for nobody named", snapshot::invitation_fits,
         {t("h"), t("i1"), t("m1"), i(0), i(1), t("all"), t("member"), nullptr, i(0), nullptr},
         "an invitation in it is for someone tallowin doesn't name"},
        {"a wait without account", snapshot::invitation_wait_fits, {t("h"), t(""), t("Ada"), i(0)},
         "an account in it has no name"},
        {"an activity entry that doesn't read", snapshot::audit_entry_fits,
         {i(1), i(0), t("m1"), t("Ada"), t("d"), t("{}"), t(hash)}, "an entry of the activity log in it doesn't read"},
        {"a catalog", snapshot::catalog_fits, {i(1), t(catalog_json("t1", {"c1", "c7"}))}, ""},
        {"a catalog that isn't JSON", snapshot::catalog_fits, {i(1), nullptr},
         "a catalog in it doesn't read: "},  // the JSON reader's message follows
        {"a table kept under another name", snapshot::catalog_fits, {i(1), t(catalog_json("t2", {"c1"}))},
         "the table Notes is kept as \"t2\", which isn't a name tallowin gives a table"},
        {"a column with a leading zero", snapshot::catalog_fits, {i(1), t(catalog_json("t1", {"c07"}))},
         "a column of Notes is kept as \"c07\", which isn't a name tallowin gives a column"},
        {"a column with a sign", snapshot::catalog_fits, {i(1), t(catalog_json("t1", {"c+7"}))},
         "a column of Notes is kept as \"c+7\", which isn't a name tallowin gives a column"},
        {"a column past 32 bits", snapshot::catalog_fits, {i(1), t(catalog_json("t1", {"c4294967296"}))},
         "a column of Notes is kept as \"c4294967296\", which isn't a name tallowin gives a column"},
        {"98 columns", snapshot::catalog_fits, {i(1), t(catalog_json("t1", numbered_columns(98)))}, ""},
        {"99 columns", snapshot::catalog_fits, {i(1), t(catalog_json("t1", numbered_columns(99)))},
         "Notes has more than the 100 columns a table holds"},
    };
}

}

TEST(SnapshotRowChecks, AcceptSoundRowsAndGiveEachReason) {
    for (auto const& c : cases()) {
        SCOPED_TRACE(c.what);
        auto const reason = c.check(c.values);
        // The empty reason has to be tested first, because back() on an empty string is undefined.
        // In the other two branches a row that passes by mistake turns into "" or "(accepted)",
        // which doesn't equal the expected reason, so the mistake fails the test.
        if (c.reason.empty())
            EXPECT_EQ(reason, std::nullopt);
        else if (c.reason.back() == ' ')
            EXPECT_EQ(reason.value_or("").substr(0, c.reason.size()), c.reason);
        else
            EXPECT_EQ(reason.value_or("(accepted)"), c.reason);
    }
}

TEST(SnapshotRowChecks, AKeptTableRefusesARowItsCheckRefusesAsDamaged) {
    // The index depends on the order of kept_tables(). If a table is added before this one, the
    // assertion on the name ends the test before another table's check is tried.
    auto const& roles = snapshot::kept_tables()[9];
    ASSERT_EQ(roles.name, "_zorv_roles");
    EXPECT_TRUE(roles.takes(std::vector<SqlValue>{t("m1"), t("admin")}));
    // The check itself gives the bare reason; takes() returns it inside damaged(), as a refusal.
    EXPECT_EQ(roles.takes(std::vector<SqlValue>{t(""), t("admin")}).error(),
              DataError::refused(damaged("a member in it has no name")));
    // An integer where text belongs gets the reason about kinds, which names the table, and not
    // the one about a member without a name.
    EXPECT_EQ(roles.takes(std::vector<SqlValue>{i(1), t("admin")}).error(),
              DataError::refused(damaged("a value in _zorv_roles isn't of the kind its column keeps")));
}
