// Full-text match and relevance in app SQL: lowering, pairing, folding and the verifier.
#include "sql_fixture.h"

#include "data/sql/lower.h"
#include "data/sql/verify.h"

using namespace sql_fixture;

namespace {

// Both fields point at string literals, so the table needs no storage of its own. The message is
// compared whole, which makes a change of one word in the product's text a failing case here.
struct Case {
    char const* sql;
    char const* message;
};

// Two refusals share this text: a select with no match at all, and one whose match sits only in a
// subquery.
constexpr char const* ranks_the_rows =
    "relevance(tasks) ranks the rows that tasks match ${words} keeps in the same select: add that to its where.";
// Expected both for relevance(tasks, 1) and for relevance(): too many and too few arguments get
// the same answer.
constexpr char const* takes_the_table =
    "relevance() takes the table a match searched, as in order by relevance(notes) desc after where notes match "
    "${words}.";

// Each statement is refused for the search alone, and the message repeats the name the query used,
// such as zz or q. docs appears twice because match and relevance word the lack of searchable
// columns differently.
constexpr Case refusals[] = {
    {"select title from tasks where title match ?",
     "title is a column: match searches all of a table's searchable columns at once, so name the table or its "
     "alias, as in notes match ${words}."},
    {"select name from docs where docs match ?",
     "docs has no searchable columns, so match finds nothing in it: mark the text columns to search in schema.ts "
     "with .searchable(), as in title: text().searchable()."},
    {"with c as (select 1 as x) select x from c where c match ?",
     "c is not a table of schema.ts: match searches a table's searchable columns, as in notes match ${words}."},
    {"select q.title from (select title, id from tasks) as q where q match ?",
     "q is not a table of schema.ts: match searches a table's searchable columns, as in notes match ${words}."},
    {"select title from tasks where zz match ?",
     "zz is not a table or alias of this query; match searches one, as in notes match ${words}."},
    {"select title from tasks where tasks.title match ?",
     "match finds words in a table's searchable columns: write notes match ${words}, with a table of this query or "
     "its alias on the left and the words as a value on the right."},
    {"select title from tasks order by relevance(tasks)", ranks_the_rows},
    {"select title from tasks where tasks match ? or tasks match ? order by relevance(tasks)",
     "tasks is searched more than once in this select, so relevance(tasks) can't tell which words to rank by: "
     "search it once, as in where tasks match ${words}."},
    {"select relevance(tasks, 1) from tasks where tasks match ?", takes_the_table},
    {"select relevance() from tasks where tasks match ?", takes_the_table},
    {"select title from tasks where tasks match title",
     "The words to search for are a value: write notes match ${words}, or text in single quotes."},
    {"select relevance(docs) from docs",
     "docs has no searchable columns, so relevance finds nothing in it: mark the text columns to search in "
     "schema.ts with .searchable(), as in title: text().searchable()."},
    // a rank in the outer select does not pair with a match of its subquery
    {"select relevance(tasks) from tasks where exists (select 1 from notes where tasks match ?)", ranks_the_rows},
};

// The pointers lead into space.view, so the Space must outlive the list. With every table of the
// view accepted, a refusal below comes from the change made to the statement, not from a table
// left off the list.
std::vector<CatalogTable const*> accepted(Space const& space) {
    std::vector<CatalogTable const*> out;
    for (auto const& t : space.view.tables())
        out.push_back(&t);
    return out;
}

}

TEST(SqlSearch, RefusalsNameWhatToWrite) {
    Space space;
    for (auto const& c : refusals) {
        // The messages are long and alike, so a failure also prints the SQL that caused it.
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(refusal(space.sql_catalog, c.sql), c.message);
    }
}

TEST(SqlSearch, ValueSlotsAreWordsOnceAndBindFoldedQueries) {
    Space space;
    auto q = planned(space.sql_catalog, "select title from tasks where tasks match ? order by relevance(tasks) desc");
    // The list holds positions of values that are search words. The one ? is also used by
    // relevance(tasks), yet position 0 is listed once, so its value is folded once.
    EXPECT_EQ(q.words, std::vector<std::size_t>{0});
    EXPECT_EQ(q.values[0], (ColumnKind{KindType::Text, {}}));
    // Full-width Ｂ１ folds to plain B1 with its case kept. Each word is then quoted and given a
    // star, so it matches as a prefix.
    EXPECT_EQ(q.bound({Value("Ｂ１ sauce")}, 0), Value("\"B1\"* \"sauce\"*"));
    // Text made only of punctuation leaves no words, and the slot is bound to null instead of an
    // empty query.
    EXPECT_EQ(q.bound({Value("?!")}, 0), Value(nullptr));
    // an outer table searched from inside a subquery is found through the outer frame
    auto inner = sql::lower::lower(space.sql_catalog, "select body from notes n where n match ? and exists "
                                                      "(select 1 from tasks where n match ? and tasks match ?)");
    ASSERT_TRUE(inner);
    // Three question marks give positions 0, 1 and 2; the second searches n from inside the
    // subquery.
    EXPECT_EQ(inner->words, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SqlSearch, WrittenWordsAreFoldedNow) {
    Space space;
    auto p = planned(space.sql_catalog, "select title from tasks as n where n match 'pasta sauce'");
    // A written literal has no slot to fold at bind time, so lowering folds it and the finished
    // query stands in the SQL text, inside single quotes.
    EXPECT_NE(p.sql.find("'\"pasta\"* \"sauce\"*'"), std::string::npos) << p.sql;
    auto none = planned(space.sql_catalog, "select title from tasks as n where n match '!!'");
    // '!!' folds to no words, so NULL is written where the query would stand. With no ? in the
    // statement, the list of word slots stays empty.
    EXPECT_NE(none.sql.find("WHERE NULL IS NOT NULL AND"), std::string::npos) << none.sql;
    EXPECT_TRUE(none.words.empty());
}

TEST(SqlSearch, FindsAndRanksOnlyTheMembersRows) {
    Space space;
    // The title now holds two words that start with a, while a2 holds one. The index is built
    // after this update so that it covers the new title.
    run(space.db, "UPDATE t1 SET c1 = 'a1 a1 x' WHERE c1 = 'a1'");
    index_all(space.db, space.catalog);
    using V = std::vector<std::string>;
    auto const ranked = "select title from tasks where tasks match ? order by relevance(tasks) desc, title";
    // The value a is searched as the prefix "a"*, which finds both titles of m1; title settles
    // equal ranks.
    EXPECT_EQ(texts(read_as(space, "m1", ranked, {Value("a")})), (V{"a1 a1 x", "a2"}));
    // The same words find nothing for m2, although m1's rows match them: the search doesn't reach
    // past the member's own rows.
    EXPECT_EQ(texts(read_as(space, "m2", ranked, {Value("a")})), V{});
    EXPECT_EQ(texts(read_as(space, "m2", ranked, {Value("...")})), (V{"b1"}));  // no words match every row
    // a rank inside a join condition and an aggregate's value gets the words of its select
    auto const joined = "select count(*), max(relevance(n)) from tasks t join notes n on relevance(n) > 0 "
                        "where n match ?";
    auto rows = read_as(space, "m1", joined, {Value("n1")});
    ASSERT_EQ(rows.size(), 1u);
    // The join has no key between the tables, so m1's two tasks each pair with the one note found:
    // 2 x 1 = 2.
    EXPECT_EQ(rows[0][0], SqlValue(std::int64_t{2}));
    EXPECT_EQ(rows[0][1], SqlValue(std::int64_t{1000000000000}));
}

TEST(SqlSearch, NoWordsMatchEveryRowNegatedAndNullFilledAlike) {
    Space space;
    using V = std::vector<std::string>;
    auto const negated = "select body from notes where not (notes match ?) order by body";
    // With no words the match is true for each row, so its negation keeps none.
    EXPECT_EQ(texts(read_as(space, "m1", negated, {Value("...")})), V{});
    EXPECT_EQ(texts(read_as(space, "m1", negated, {Value("n1")})), V{"n2"});
    auto const either = "select body from notes where notes match ? or body = 'n2' order by body";
    // The match is one side of an or, so it must give a truth value per row and not narrow the
    // whole select; n1 comes in through it alone.
    EXPECT_EQ(texts(read_as(space, "m1", either, {Value("...")})), (V{"n1", "n2"}));
    // a row an outer join fills with nulls: no words match it, words give no truth value
    auto const outer = "select t.title, n match ? from tasks t left join notes n on n.taskId = t.id order by t.title";
    auto const t = SqlValue(std::int64_t{1});
    auto const null = SqlValue(nullptr);
    EXPECT_EQ(read_as(space, "m1", outer, {Value("...")}), (Rows{{SqlValue("a1"), t}, {SqlValue("a2"), t}}));
    // a2 has no note to join, so its n is null-filled and real words give null, not 0. The a1 row
    // has a note that matches and gives 1.
    EXPECT_EQ(read_as(space, "m1", outer, {Value("n1")}), (Rows{{SqlValue("a1"), t}, {SqlValue("a2"), null}}));
}

TEST(SqlSearch, AMatchLooksRowsUpByIdUnlessTheyCanBeNullFilled) {
    Space space;
    // The statement goes straight to the database without bound(), so the words are passed already
    // folded. Column 3 of EXPLAIN QUERY PLAN is the text that describes a step.
    auto plan_of = [&](char const* text) {
        auto const p = planned(space.sql_catalog, text);
        std::vector<SqlValue> const words{SqlValue("\"n1\"*")};
        auto const rows = space.db.query("EXPLAIN QUERY PLAN " + p.sql, words);
        EXPECT_TRUE(rows) << p.sql;
        std::string out;
        // EXPECT_TRUE doesn't stop the lambda, so a failed query loops over an empty list instead
        // of being dereferenced.
        for (auto const& r : rows ? rows->rows : Rows{})
            out += text_of(r.at(3)) + "\n";
        return out;
    };
    // This text in the plan means SQLite fetches notes by row id instead of scanning the table.
    EXPECT_NE(plan_of("select body from notes where notes match ?").find("USING INTEGER PRIMARY KEY"),
              std::string::npos);
    EXPECT_NE(plan_of("delete from notes where notes match ?").find("USING INTEGER PRIMARY KEY"), std::string::npos);
    auto const outer = planned(space.sql_catalog, "select t.title from tasks t left join notes n on n match ?");
    // Here n is the optional side of a left join, so its match has to tell a null-filled row
    // apart, which the CASE does.
    EXPECT_NE(outer.sql.find("CASE WHEN"), std::string::npos) << outer.sql;
}

TEST(SqlSearch, TheVerifierKeepsSearchesToReadTablesAndValueWords) {
    Space space;
    auto lowered = sql::lower::lower(space.sql_catalog,
                                     "select title, relevance(tasks) from tasks where tasks match ?");
    ASSERT_TRUE(lowered);
    // The untouched statement must pass first; otherwise the problems below could not be put down
    // to the tampering.
    EXPECT_TRUE(sql::verify(space.sql_catalog, accepted(space), lowered->statement).problems.empty());
    // Copying a statement still shares its select through a pointer. The select is therefore
    // copied too, so that each change starts from the lowered statement and leaves it as it was.
    auto tamper = [&](auto change) {
        auto s = lowered->statement;
        auto copy = std::make_shared<sql::ir::Select>(*s.query.body.select);
        change(*copy);
        s.query.body.select = copy;
        return sql::verify(space.sql_catalog, accepted(space), s).problems;
    };
    using P = std::vector<std::string>;
    // items[1] is relevance(tasks), whose arguments carry the words of the match.
    EXPECT_EQ(tamper([](sql::ir::Select& s) { s.items[1].expr.args.clear(); }),
              P{"tallowin keeps no plan that ranks tasks without the words it was found by."});
    // Puts the title column where the match holds its words.
    EXPECT_EQ(tamper([](sql::ir::Select& s) { s.where->args[0] = s.items[0].expr; }),
              P{"tallowin keeps no plan that searches tasks for words that aren't a value."});
    // The searched table is held as const, so it is copied before a column is added. It still
    // names tasks but no longer equals the table the select reads, and the verifier refuses that
    // difference.
    EXPECT_EQ(tamper([](sql::ir::Select& s) {
                  auto other = *s.where->searched;
                  other.columns.push_back("c2");
                  s.where->searched = std::make_shared<sql::ir::Searched const>(other);
              }),
              P{"tallowin keeps no plan that searches tasks for a table the query doesn't read."});
}
