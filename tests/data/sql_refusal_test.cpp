// Refusals: each case is a query and the exact sentence (or the start of it) it earns.
#include "sql_fixture.h"

#include "data/sql/lower.h"
#include "data/sql/source.h"

using namespace sql_fixture;

namespace {

// Plain pointers are enough here because the tables made of it use string literals. Tests that
// join their text at run time declare a struct of their own with std::string.
struct Case {
    char const* sql;
    char const* message;
};

// Plans the cases against one Space and compares whole strings, so wording, order and punctuation
// count. Since refusal answers <planned> for a query that plans, a table can mix accepted queries
// with refused ones by giving that as the message.
void expect_refusals(std::span<Case const> cases) {
    Space space;
    for (auto const& c : cases) {
        // The trace puts the query into the failure output. A mismatch doesn't stop the loop, so
        // one run shows the failing rows of a table together.
        SCOPED_TRACE(c.sql);
        // The sentences of several problems arrive joined by a space in the order they were met,
        // which is why some messages hold more than one.
        EXPECT_EQ(refusal(space.sql_catalog, c.sql), c.message);
    }
}

}

TEST(SqlRefusal, StatementsAndReading) {
    // The query with three reserved tables earns two sentences, because _ZORV_PLANS is _zorv_plans
    // in other letters and a name is reported once. $1 and :id are quoted as written, since
    // neither is a way to pass a value.
    Case const cases[] = {
        {"select 1; select 2", "A query holds one statement: run each statement on its own."},
        {"   ", "The query is empty: write one select, insert, update or delete."},
        {"pragma table_info(tasks)", "An app's SQL is one select, insert, update or delete; PRAGMA is not available."},
        {"begin", "Each write runs on its own and is saved at once; leave transactions out."},
        {"drop table tasks", "Tables come from schema.ts: change schema.ts and tallowin migrates the rows. SQL in an "
                             "app only reads and changes rows."},
        {"select title from tasks where title = 'x", "The SQL could not be read: unrecognized token: \"'x\"."},
        {"select from", "The SQL could not be read: Expected an expression, found from. Check the query's syntax; "
                        "values go in as ${…}, never spliced into the text."},
        {"select 1 from _zorv_plans, sqlite_master, _ZORV_PLANS",
         "_zorv_plans belongs to tallowin itself: an app keeps records in its own tables from schema.ts, and small "
         "values with useStored. sqlite_master belongs to tallowin itself: an app keeps records in its own tables "
         "from schema.ts, and small values with useStored."},
        {"select title from tasks where id = $1",
         "$1 is not a place for a value: write values as ${…} in sql`…`, which binds them in order."},
        {"select title from tasks where id = :id",
         ":id is not a place for a value: write values as ${…} in sql`…`, which binds them in order."},
    };
    expect_refusals(cases);
}

// Many of these sentences have two halves: the refused piece in the query's own spelling, then
// what to write instead. A form refused by a rule of its own, such as a natural join, gets a full
// sentence without the quoted piece.
TEST(SqlRefusal, ForeignFormsGetTheirOwnSentence) {
    // A refused form doesn't end the check: the query with not like all and titel earns the
    // pattern hint and then the sentence on the unknown column inside the list. A near miss gets a
    // suggestion as well as the full choice, so taks leads to tasks and titel to title. Both tasks
    // and notes have an id, so a bare id is refused there. Counts choose between singular and
    // plural, as in 1 column and 1 value.
    Case const cases[] = {
        {"select title from tasks where title ilike 'a%'",
         "title ilike 'a%' is not available in an app's SQL: write like, which already ignores the case of A to Z."},
        {"select title::text from tasks", "title::text is not available in an app's SQL: write cast(value as "
                                          "integer), cast(value as real) or cast(value as text)."},
        {"select distinct on (title) title from tasks",
         "select distinct on (title) title is not available in an app's SQL: SQLite has no distinct on; use group by."},
        {"select title from tasks natural join notes",
         "Write the join's condition with on, as in join b on b.taskId = a.id; a natural join is not available."},
        {"select title from tasks join notes using (id)",
         "Write the join's condition with on, as in join b on b.taskId = a.id; using (…) is not available."},
        {"select title from tasks left join notes",
         "This join needs a condition: add on, as in left join checks on checks.habitId = habits.id."},
        {"select 1 from main.tasks",
         "Write a table's name alone, like tasks, without a schema or database in front."},
        {"select 1 from taks",
         "There is no table named taks. Did you mean tasks? The tables this app can use are tasks, notes, docs, "
         "teams, items."},
        {"select titel from tasks", "tasks has no column titel. Did you mean title? Its columns are id, title, done, "
                                    "dueOn, points, addedBy."},
        {"select title from tasks where title = \"Draft\"",
         "There is no column named Draft. Text goes in single quotes, as in 'Draft'; double quotes name columns."},
        {"select id from tasks, notes", "id could mean tasks.id or notes.id: write which one."},
        {"select title from tasks where title", "title is text, not true or false: compare it, as in title <> ''."},
        {"select 1_000", "1_000 is not available in an app's SQL: write numbers in plain decimal digits."},
        {"select title from tasks limit -1",
         "limit takes a whole number of rows, 0 or more; leave limit out to get every row."},
        {"select title from tasks order by 3", "3 is not a column of the result: it has 1 column."},
        {"select 1 union select 1, 2",
         "Both sides of union need the same number of columns: the first has 1 and the second 2."},
        {"select 1 intersect all select 1", "select 1 is not available in an app's SQL: "
                                            "combine queries with union, union all, intersect or except."},
        {"select *", "select * needs a table to read: add from and a table."},
        {"select x.* from tasks", "x.* names no table of this query; its tables are tasks."},
        {"select title from tasks where title like any ('a%', 'b%')",
         "title like any ('a%', 'b%') is not available in an app's SQL: compare with one pattern at a time, joined "
         "with or."},
        {"select title from tasks where title not like all ('a%', titel)",
         "title not like all ('a%', titel) is not available in an app's SQL: compare with one pattern at a time, "
         "joined with or. tasks has no column titel. Did you mean title? Its columns are id, title, done, dueOn, "
         "points, addedBy."},
        {"delete tasks from tasks where id = 1",
         "Write the delete as delete from table where …; to match rows of another table, use where … in (select …)."},
        {"delete from tasks using notes where tasks.id = 1",
         "Write the delete as delete from table where …; to match rows of another table, use where … in (select …)."},
        {"delete from tasks, notes where tasks.id = 1",
         "A delete removes rows of one table of schema.ts: delete from table where …."},
        {"delete from tasks t join notes n on n.taskId = t.id where n.body = ''",
         "A delete removes rows of one table of schema.ts: delete from table where …."},
        {"update tasks t join notes n on n.taskId = t.id set title = 'x'",
         "An update changes one table of schema.ts: update table set … where …."},
        {"update (select * from tasks) set title = 'x'",
         "An update changes one table of schema.ts: update table set … where …."},
        {"select main.tasks.* from tasks",
         "main.tasks.* is not available in an app's SQL: write table.* with a table or alias of this query."},
        {"values (1, 2), (3)", "Every row of values needs the same number of values."},
        {"select 1 from tasks, tasks", "tasks appears twice in this query; give each one its own alias, as in "
                                           "from tasks a join tasks b."},
        {"select typeof(title) from tasks", "typeof() is not available: every column has one type from schema.ts; "
                                            "check for missing values with is null."},
        {"select title from tasks where title regexp 'a'", "title regexp 'a' is not available in an app's SQL: match "
                                                           "text with like: % stands for any text and _ for one character."},
        {"select rank() from tasks",
         "rank() needs a window: add over (order by …), as in rank() over (order by spentOn)."},
        {"select lower(title, 2) from tasks", "lower() takes 1 value, as in lower(name)."},
        {"select upper(title) over () from tasks", "upper() is not an aggregate: distinct, *, filter and over belong "
                                                   "to count, sum, avg, min, max, total and group_concat."},
        {"select json_object('a', 1)",
         "json_object() is not available: build or change JSON in the app's code and store it as a value."},
        {"select title collate nocase from tasks",
         "title collate nocase is not available in an app's SQL: to ignore case, order by lower(name), compare "
         "lower(a) = lower(b), or use like."},
    };
    expect_refusals(cases);
}

// Clauses and call forms of other dialects, and the paths JSON calls take.
TEST(SqlRefusal, OtherDialectsClausesAndCallForms) {
    // Five cases below share this sentence: no key after the dot, a negative index, an index that
    // is no number, a column in place of a literal, and the bare number -1. A double quote inside
    // a key has its own sentence, since such a path is refused for another reason.
    constexpr char const* write_a_path =
        "Write a JSON path in the SQL text, like '$.title', '$.tags[0]' or '$.size.width'.";
    // What is quoted depends on the clause. Trouble in group by quotes the select's item, here
    // select title, while order by quotes its own term, as in title with fill, and limit 2 by done
    // is called this part of the query. string_agg takes exactly two values, so one and three earn
    // the same sentence.
    Case const cases[] = {
        {"select title from tasks group by all",
         "select title is not available in an app's SQL: name the columns to group by."},
        {"select title from tasks group by title with rollup",
         "select title is not available in an app's SQL: group by takes plain expressions."},
        {"select title from tasks group by cube (title)",
         "select title is not available in an app's SQL: group by takes plain expressions."},
        {"select title from tasks group by grouping sets ((title), ())",
         "select title is not available in an app's SQL: group by takes plain expressions."},
        {"select title from tasks order by all", "all is not available in an app's SQL: name what to order by."},
        {"select title from tasks order by title with fill",
         "title with fill is not available in an app's SQL: order by takes expressions with asc or desc."},
        {"select title from tasks order by title interpolate",
         "interpolate is not available in an app's SQL: order by takes expressions with asc or desc."},
        {"select * exclude (title) from tasks", "* exclude (title) is not available in an app's SQL: write * alone, "
                                                "or name the columns."},
        {"select t.* rename done as finished from tasks t",
         "t.* rename done as finished is not available in an app's SQL: write table.* alone, or name the columns."},
        {"select title as a as b from tasks",
         "title as a as b is not available in an app's SQL: give each result column one name with as."},
        {"select title from tasks limit 2 by done",
         "This part of the query is not available in an app's SQL: limit takes a number of rows."},
        {"select title from tasks fetch first 2 rows only",
         "select title is not available in an app's SQL: use select with where, group by, order by and limit."},
        {"select top 3 title from tasks", "select top 3 title is not available in an app's SQL: write select … from "
                                          "… where … group by … having … and nothing more."},
        {"select title from tasks where title not similar to 'a%'",
         "title not similar to 'a%' is not available in an app's SQL: match text with like: % stands for any text "
         "and _ for one character."},
        {"select trim(both '-' from title) from tasks",
         "trim(both '-' from title) is not available in an app's SQL: write trim(text) or trim(text, characters)."},
        {"select trim(leading title) from tasks",
         "trim(leading title) is not available in an app's SQL: write trim(text) or trim(text, characters)."},
        {"select trim(title, '-', 'x') from tasks",
         "trim(title, '-', 'x') is not available in an app's SQL: write trim(text) or trim(text, characters)."},
        {"select substring(title for 2) from tasks", "substring(title for 2) is not available in an app's SQL: write "
                                                    "substr(text, start) or substr(text, start, length)."},
        {"select string_agg(title) from tasks", "string_agg() takes 2 values, as in string_agg(name, ', ')."},
        {"select string_agg(title, ', ', 1) from tasks", "string_agg() takes 2 values, as in string_agg(name, ', ')."},
        {"select json_array_length(title, '$.') from tasks", write_a_path},
        {"select json_array_length(title, '$[-1]') from tasks", write_a_path},
        {"select json_array_length(title, '$[x]') from tasks", write_a_path},
        {"select json_array_length(title, points) from tasks", write_a_path},
        {"select json_array_length(title, -1) from tasks", write_a_path},
        {"select json_array_length(title, '$.a\"b') from tasks",
         "A JSON key with a double quote in it can't be read in SQL; read the whole value in the app's code."},
        {"select cast(json_extract(title) as text) from tasks",
         "json_extract() takes 2 values, as in json_extract(data, '$.title')."},
        {"with x as (select 1) delete from tasks order by id limit 1",
         "with x as (select 1) delete is not available in an app's SQL: a write takes no order by or limit; choose "
         "the rows with where."},
        {"with x as (select 1) pragma foo",
         "pragma foo is not available in an app's SQL: write one insert, update or delete."},
    };
    expect_refusals(cases);
}

// The standard call forms and JSON paths that are taken, in the spelling rendered.
TEST(SqlRefusal, AcceptedFormsRenderInOneSpelling) {
    Space space;
    // part has to occur somewhere in the planned SQL and is not the whole statement, so a case
    // doesn't depend on what planning puts around it. The column title appears there as c1.
    struct Rendered {
        char const* sql;
        char const* part;
    } const cases[] = {
        {"select substring(title from 2 for 3) from tasks", "substr(\"tasks\".\"c1\", 2, 3)"},
        {"select substring(title, 2) from tasks", "substr(\"tasks\".\"c1\", 2)"},
        {"select cast(title ->> 'title' as text) from tasks", "json_extract(\"tasks\".\"c1\", '$.title')"},
        {"select cast(json_extract(title, 2) as text) from tasks", "'$[2]'"},
        {"select cast(json_extract(title, +2) as text) from tasks", "'$[2]'"},
        {"select json_array_length(title, '$.size.width') from tasks", "'$.size.width'"},
        {"select json_array_length(title, '$.\"a b\"[ +1 ]') from tasks", "'$.\"a b\"[1]'"},
        {"select json_array_length(title, '') from tasks", "'$.\"\"'"},
        {"select string_agg(title, ', ') from tasks", "group_concat("},
    };
    // Several spellings end in one: ->> 'title' becomes json_extract with '$.title', the numbers 2
    // and +2 both become the path '$[2]', and [ +1 ] loses its spaces and its sign. A key with a
    // space in it keeps its double quotes, and substring with from and for turns into substr with
    // plain arguments.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        auto const p = planned(space.sql_catalog, c.sql);
        EXPECT_NE(p.sql.find(c.part), std::string::npos) << p.sql;
    }
    // nullif's two values are compared as a comparison would, so a value learns the column's kind
    auto const p = planned(space.sql_catalog, "select nullif(points, ?) from tasks");
    // points is a whole number, so the lone ? becomes one too, and check_values can then refuse a
    // value such as 1.5 for it.
    EXPECT_EQ(p.values[0], (ColumnKind{KindType::Integer, {}}));
}

// A side of a compound may be a query in parentheses, narrowed like any other read.
TEST(SqlRefusal, AQueryInParenthesesIsOneSideOfACompound) {
    Space space;
    // For m1 the left side gives a1, the task with 1 point, and the right side gives n1 and n2.
    // The order by comes after both sides and sorts the whole compound, not notes alone.
    EXPECT_EQ(texts(read_as(space, "m1", "(select title from tasks where points = 1) union select body from notes "
                                         "order by 1")),
              (std::vector<std::string>{"a1", "n1", "n2"}));
    // The parentheses are on the right this time, and m2's rule still applies inside them: b1
    // comes back, not a1 or a2.
    EXPECT_EQ(texts(read_as(space, "m2", "select body from notes union all (select title from tasks) order by body")),
              (std::vector<std::string>{"b1", "n1", "n2"}));
    // The result takes its names from the first side, so the column is title although the other
    // side calls it body. points and the literal 1 are both whole numbers, and so is the column
    // they share.
    auto const p = planned(space.sql_catalog, "(select title, points from tasks) union select body, 1 from notes");
    ASSERT_EQ(p.columns.size(), 2u);
    EXPECT_EQ(p.columns[0].name, "title");
    EXPECT_EQ(p.columns[1].kind, (ColumnKind{KindType::Integer, {}}));
    // Columns inside the parentheses are counted like those of a plain side: one on the left
    // against two on the right.
    EXPECT_EQ(refusal(space.sql_catalog, "select 1 union (select 2, 3)"),
              "Both sides of union need the same number of columns: the first has 1 and the second 2.");
}

// A refusal lists every problem, in the order met.
TEST(SqlRefusal, EveryProblemIsReportedWithItsPlace) {
    Space space;
    // Planning goes on after the first unknown column, so both reach the error. Places are byte
    // offsets from 0: select and its space take 0 to 6, so titel starts at 7; its five letters,
    // the comma and a space take 7 to 13, so dune starts at 14.
    auto p = sql::plan(space.sql_catalog, sql::Template::from_sql("select titel, dune from tasks"));
    // The asserts stop the test if the query plans or the count differs, because the lines after
    // them read the error and index into its problems.
    ASSERT_FALSE(p);
    ASSERT_EQ(p.error().problems.size(), 2u);
    EXPECT_EQ(p.error().problems[0].at, 7u);
    EXPECT_EQ(p.error().problems[1].at, 14u);
}

TEST(SqlRefusal, AQuestionMarkWrittenIntoTheTextIsNoSlot) {
    Space space;
    // Built from its parts, this template has one slot, in the gap between the two strings after
    // id =. The ? after title is typed text: treating it as a slot would give two places for one
    // value and shift that value to the wrong one.
    sql::Template t{{"select title from tasks where title = ? and id = ", ""}};
    auto p = sql::plan(space.sql_catalog, t);
    ASSERT_FALSE(p);
    EXPECT_EQ(sql::to_data_error(p.error()).to_string(),
              "A ? in a query's text is not a place for a value: write each value as ${…} in sql`…`, which binds it.");
    // A question mark in a string or a comment is text.
    EXPECT_TRUE(sql::plan(space.sql_catalog, sql::Template{{"select '?' -- ?\n from tasks"}}));
}

TEST(SqlRefusal, DeepNestingIsRefusedWithoutPlace) {
    Space space;
    // Builds select, 60 opening parentheses, a 1 and 60 closing ones. The text is balanced and has
    // no unknown name, so the depth is the one thing left to refuse.
    std::string text = "select ";
    for (int i = 0; i < 60; ++i)
        text += "(";
    text += "1";
    for (int i = 0; i < 60; ++i)
        text += ")";
    // Sixty levels of parentheses are too many although a chain of operators may reach a height of
    // 500 in the next test, so the two are not held to the same number. The sentence quotes no
    // piece of the query.
    EXPECT_EQ(refusal(space.sql_catalog, text), "The query nests too deeply to read; write it more simply.");
}

// A chain of operators builds a tree as deep as the chain is long: a tree 500 nodes high
// plans, one node more is refused like deep nesting, and so is a chain of any length,
// also when the height adds up through a call or a query inside it.
TEST(SqlRefusal, ALongChainOfOperatorsIsRefusedLikeDeepNesting) {
    Space space;
    // Repeats term with op between the copies: chain(3, "1", " + ") gives 1 + 1 + 1, three terms
    // and two operators. The loop starts at 1 because text already holds the first term.
    auto chain = [](int terms, std::string const& term, std::string const& op) {
        std::string text = term;
        for (int i = 1; i < terms; ++i)
            text += op + term;
        return text;
    };
    // Hides the file's own Case, whose pointers couldn't own text that is joined at run time.
    // plans says which of the two possible answers is due.
    struct Case {
        std::string text;
        bool plans;
    };
    // Operators group to the left, so another one lifts the tree by a node. A comparison is 2
    // high: 499 of them joined by 498 ors reach 500, which plans, and 500 of them reach 501. A
    // bare title is 1 high, so 500 of those still plan. With coalesce, 260 factors and the call
    // make 261, and 259 minus signs bring that to 520. The last case passes the limit because the
    // 400 terms of the inner query count along with the 120 additions outside it.
    Case const cases[] = {
        {"select title from tasks where " + chain(499, "points = 1", " or "), true},
        {"select title from tasks where " + chain(500, "points = 1", " or "), false},
        {"select title from tasks where " + chain(100'000, "points = 1", " or "), false},
        {"select " + chain(499, "points", " + ") + " as x from tasks", true},
        {"select " + chain(500, "title", " || ") + " as x from tasks", true},
        {"select " + chain(501, "title", " || ") + " as x from tasks", false},
        {"select title from tasks where " + chain(300, "title is null", " and "), true},
        {"select title from tasks where " + chain(600, "title", " is null is null"), false},
        {"select title from tasks where " + chain(250, "not done", " and "), true},
        {"select " + chain(260, "coalesce(" + chain(260, "points", " * ") + ", 0)", " - ") + " as x from tasks", false},
        {"select (select " + chain(400, "points", " + ") + " from tasks) + " + chain(120, "1", " + ") + " as x", false},
    };
    for (auto const& c : cases) {
        // The case with 100,000 terms is about 1.4 million bytes long, 14 for a term and its or,
        // so the trace keeps to the first 60.
        SCOPED_TRACE(c.text.substr(0, 60));
        auto const answer = refusal(space.sql_catalog, c.text);
        EXPECT_EQ(answer, c.plans ? "<planned>" : "The query nests too deeply to read; write it more simply.");
    }
}

TEST(SqlNames, ShortenDistanceAndClosest) {
    namespace lower = sql::lower;
    // Sixty bytes is the longest text left whole.
    EXPECT_EQ(lower::shorten(std::string(60, 'a')), std::string(60, 'a'));
    // One byte more and the text is cut to 57 bytes plus the ellipsis, which takes 3 bytes in
    // UTF-8, so the result is 60 bytes long again.
    EXPECT_EQ(lower::shorten(std::string(61, 'a')), std::string(57, 'a') + "…");
    // A run of line breaks, tabs and spaces becomes one space and the space at the end goes, so a
    // piece written over several lines is quoted on one.
    EXPECT_EQ(lower::shorten("a\n    b\tc "), "a b c");
    std::vector<std::string> const names{"id", "title", "done", "addedBy"};
    EXPECT_EQ(lower::closest("titel", names), "title");
    EXPECT_EQ(lower::closest("tittle", names), "title");
    // A name is suggested only when it is near enough: tittle is one letter away from title, while
    // xyzzy is near none of the four. Callers must therefore expect no answer.
    EXPECT_EQ(lower::closest("xyzzy", names), std::nullopt);
    // Letter case costs no edits, so TITLE counts as title itself.
    EXPECT_EQ(lower::closest("TITLE", names), "title");
    EXPECT_EQ(lower::closest("abcdefghijklmnop", {"abcdefghijklWXYZ"}), "abcdefghijklWXYZ");  // 16 bytes, 4 edits
    // In UTF-8 the two letters share their first byte and differ in the second, which makes one
    // edit.
    EXPECT_EQ(lower::distance("É", "é"), 1u);  // only ASCII letters fold
}

TEST(SqlSource, PlacesAndItems) {
    // Counted in bytes from 0, é takes 7 and 8, the line break is 10, the lone ? is 13 and the
    // quoted text starts at 16. The ? at 18 stands inside the quotes, so it is text and not a
    // parameter.
    auto s = sql::Source::read("select é,\n  ?, 'a?' from t");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->params, std::vector<std::size_t>{13});
    EXPECT_EQ(s->offset(2, 3), 13u);
    EXPECT_EQ(s->offset(1, 9), 9u);  // é is one column, two bytes
    // The text has two lines, so a place on a third one has no offset.
    EXPECT_EQ(s->offset(3, 1), std::nullopt);
    // Parameters are numbered from 1, so the first one answers 1; its index in params is 0.
    EXPECT_EQ(s->param_at(13), 1u);
    // An item runs up to the comma or clause word that ends it: é stops before the comma at 9, and
    // the quoted text from 16 stops before from and keeps its quotes.
    EXPECT_EQ(s->item_text(7), "é");
    EXPECT_EQ(s->item_text(16), "'a?'");
    EXPECT_EQ(s->item_text(21), std::nullopt);  // from ends an item
    // A blob literal needs an even number of hex digits and abc has three. The error points to
    // byte 7, the x where the literal starts, not to the digit that lacks its partner.
    auto bad = sql::Source::read("select x'abc'");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().at, 7u);
}

// An update can use id to choose a row but can't set it, and addedBy stays as it was when the row
// was added.
TEST(SqlRefusal, WritesKeepToOneOwnTableAndItsColumns) {
    // Column names match in either letter case: Title repeats title, and ID is id. A repeated name
    // isn't counted again, so (body, body) values ('a') has one column for one value and the
    // repeat is the sole complaint. Rows of values are checked one by one, so (1) and ('a', true,
    // 3) each earn a sentence. An insert without a column list is told which column lacks a value
    // and then how to name the columns.
    Case const cases[] = {
        {"delete from tasks order by id limit 1",
         "A delete takes no order by or limit: choose its rows with where, as in where id = ${id}."},
        {"update tasks set id = 3", "A row's id never changes: choose the row with where id = … instead."},
        {"update tasks set addedBy = ?",
         "addedBy keeps the member who added the row and never changes: leave it out of the update."},
        {"update tasks set title = 'a', Title = 'b'", "title is set twice in the update."},
        {"insert into notes (ID) values (1)", "id is set by tallowin: leave it out of the insert into notes."},
        {"insert into notes (body, body) values ('a')", "body is named twice in the insert."},
        {"insert into tasks (points) values (1)",
         "The insert into tasks leaves out title, done, which need a value: add them to the insert."},
        {"insert into tasks (title, done) values (1), ('a', true, 3)",
         "This row has 1 value for 2 columns. This row has 3 values for 2 columns."},
        {"insert into notes (body) select name, name from docs", "The select gives 2 columns for 1 column."},
        {"insert into notes values ('a')",
         "The insert into notes leaves out body, which needs a value: add it to the insert. Name the columns the insert fills, as in insert into notes (body, taskId) values (…)."},
        {"with c as (select 1) delete from c", "c is a query of this with, not a table: delete from a table of schema.ts."},
        {"insert or replace into notes (body) values ('a')",
         "insert or replace is not available: change an existing row with update … where id = …, or insert a new one."},
        {"replace into notes (body) values ('a')",
         "replace into is not available: change an existing row with update … where id = …, or insert a new one."},
        {"delete from notes returning id",
         "returning is not available: a write gives the number of changed rows; read rows with useQuery."},
        {"update tasks set done = 'yes'", "done holds true or false, and 'yes' is text."},
    };
    expect_refusals(cases);
}

// Calls SQLite would refuse only when the app runs them are refused when the query is
// checked, and the call forms of other dialects each get their hint.
TEST(SqlRefusal, FunctionCallsAreCountedAndSortedBeforeTheyRun) {
    // Starts at the parentheses so that a function's name can be put in front, as is done for min
    // and max below.
    constexpr char const* not_an_aggregate = "() is not an aggregate: distinct, *, filter and over belong to count, "
                                             "sum, avg, min, max, total and group_concat.";
    std::string const min_not = std::string("min") + not_an_aggregate;
    std::string const max_not = std::string("max") + not_an_aggregate;
    // Ends the count sentences of window functions: "rank() takes no values, as in rank(…)" is
    // completed by it.
    constexpr char const* counted = " over (order by …).";
    // The messages are joined from a name and a shared ending, so this table owns its strings and
    // needs its own loop: expect_refusals takes Case, which holds pointers.
    struct Refused {
        std::string sql;
        std::string message;
    };
    // min and max are aggregates with one value and plain functions with more, which is why
    // max(distinct points, 2) and min(points, 2) over () are told they are no aggregate; min(*)
    // gets the same sentence. lag and lead take 1 to 3 values, so calls with none and with four
    // are both refused. A negative number is no JSON path: -2 in json_extract earns the path
    // sentence.
    Refused const cases[] = {
        {"select count(distinct *) from tasks",
         "count(distinct …) counts the different values of one column, as in count(distinct shop)."},
        {"select count(title, done) from tasks", "count() takes 1 value, as in count(*) or count(note)."},
        {"select sum(*) from tasks", "sum() takes 1 value, as in sum(amount)."},
        {"select min(*) from tasks", min_not},
        {"select max(distinct points, 2) from tasks", max_not},
        {"select min(points, 2) over () from tasks", min_not},
        {"select rank(1) over (order by title) from tasks", std::string("rank() takes no values, as in rank(…)") + counted},
        {"select ntile() over (order by title) from tasks", std::string("ntile() takes 1 value, as in ntile(…)") + counted},
        {"select lag() over (order by title) from tasks", std::string("lag() takes 1 to 3 values, as in lag(…)") + counted},
        {"select nth_value(title) over (order by title) from tasks",
         std::string("nth_value() takes 2 values, as in nth_value(…)") + counted},
        {"select lead(title, 1, 'x', 2) over (order by title) from tasks",
         std::string("lead() takes 1 to 3 values, as in lead(…)") + counted},
        {"select first_value() over (order by title) from tasks",
         std::string("first_value() takes 1 value, as in first_value(…)") + counted},
        {"select rank() filter (where done) over (order by title) from tasks",
         "rank() filter (where done) over (order by title) is not available in an app's SQL: a window function takes "
         "its values and over (…)."},
        // distinct goes with one value only, and not with a window
        {"select group_concat(distinct title, ', ') from tasks",
         "group_concat(distinct …) takes 1 value and joins the different values with commas, as in "
         "group_concat(distinct shop)."},
        {"select count(distinct title) over () from tasks",
         "count(distinct …) can't take over (…): count the different values per group with group by, as in select "
         "shop, count(distinct item) from … group by shop."},
        // call forms
        {"select main.lower(title) from tasks",
         "main.lower(title) is not available in an app's SQL: call functions by their name alone."},
        {"select count(*) within group (order by title) from tasks",
         "count(*) within group (order by title) is not available in an app's SQL: call functions as name(value, …)."},
        {"select lag(title) ignore nulls over (order by title) from tasks",
         "lag(title) ignore nulls over (order by title) is not available in an app's SQL: call functions as "
         "name(value, …)."},
        {"select lower(title)(1) from tasks",
         "lower(title)(1) is not available in an app's SQL: call functions as name(value, …)."},
        {"select count(select 1) from tasks",
         "count(select 1) is not available in an app's SQL: pass values to functions, as in name(value, …)."},
        {"select lower(tasks.*) from tasks",
         "lower(tasks.*) is not available in an app's SQL: pass values to functions in order, as in name(value, …)."},
        {"select lower(x => title) from tasks",
         "lower(x => title) is not available in an app's SQL: pass values to functions in order, as in name(value, …)."},
        {"select group_concat(title separator ', ') from tasks",
         "group_concat(title separator ', ') is not available in an app's SQL: pass a function its values only; order "
         "rows with the query's order by."},
        {"select group_concat(title limit 2) from tasks",
         "group_concat(title limit 2) is not available in an app's SQL: pass a function its values only; order rows "
         "with the query's order by."},
        // a name that begins with json gets the JSON sentence only when it is one of the JSON builders
        {"select json_each(title) from tasks",
         "json_each() is not available in an app's SQL, which has lower, upper, length, substr, replace, instr, trim, "
         "ltrim, rtrim, concat, coalesce, ifnull, nullif, iif, abs, round, min, max, count, sum, total, avg, "
         "group_concat, row_number, rank, dense_rank, lag, lead, first_value, last_value, date, time, datetime, "
         "strftime, julianday, unixepoch, json_extract inside cast, json_array_length, and relevance(table) after "
         "table match ${words}; do anything else in the app's code."},
        {"select json_group_object(title, done) from tasks",
         "json_group_object() is not available: build or change JSON in the app's code and store it as a value."},
        // a named window: the call that names it says all, and a window clause alone is refused as a clause
        {"select count(*) over w from tasks window w as (partition by done order by title)",
         "count(*) over w is not available in an app's SQL: write the window in place: over (partition by … order by "
         "…)."},
        {"select rank() over (w order by title) from tasks window w as (partition by done)",
         "rank() over (w order by title) is not available in an app's SQL: write the window in place: over "
         "(partition by … order by …)."},
        {"select title from tasks window w as (partition by done)",
         "This part of the query is not available in an app's SQL: write select … from … where … group by … having "
         "… and nothing more."},
        {"select cast(json_extract(title, -2) as text) from tasks",
         "Write a JSON path in the SQL text, like '$.title', '$.tags[0]' or '$.size.width'."},
    };
    Space space;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(refusal(space.sql_catalog, c.sql), c.message);
    }
}

// The calls taken run on SQLite as they were planned.
TEST(SqlRefusal, AcceptedFunctionCallsRunOnSqlite) {
    Space space;
    // m1 reads two tasks: a1 with 1 point, not done, and a2 with 2 points, done. nth_value(title,
    // 2) is null for a1 because a window with order by ends at the current row by default, and
    // only one title has been met there. The sum filtered by done is 2 in both rows, since over ()
    // takes in the whole result.
    struct Ran {
        char const* sql;
        // A row is one string in which a bar follows each value. Text stands in single quotes and
        // a missing value is a bare null, so the text 'null' couldn't be taken for one.
        std::vector<std::string> rows;
    } const cases[] = {
        {"select min(title, 'a2'), max(distinct points) from tasks where title = 'a1'", {"'a1'|1|"}},
        {"select count(distinct done), group_concat(distinct title) from tasks", {"2|'a1,a2'|"}},
        {"select lead(title, 1, 'none') over (order by title) from tasks", {"'a2'|", "'none'|"}},
        {"select nth_value(title, 2) over (order by title), ntile(2) over (order by title) from tasks",
         {"'a2'|2|", "null|1|"}},
        {"select first_value(points) over (order by title desc), lag(points) over (order by title) from tasks",
         {"2|1|", "2|null|"}},
        {"select sum(points) filter (where done) over () from tasks", {"2|", "2|"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        // Without an order by on the query SQLite promises no order, so the rows are sorted as
        // text first. The lists above must be in that order too, with 2|1| before 2|null|.
        EXPECT_EQ(sorted(read_as(space, "m1", c.sql)), c.rows);
    }
}

// Aggregates and window functions where SQLite takes none are refused when the query is
// checked; in a query in parentheses they are the inner query's own.
TEST(SqlRefusal, AggregatesAndWindowsOnlyWhereSqliteWorksThemOut) {
    // Serves where and group by alike: both are worked out before there are groups to count.
    constexpr char const* choose = "count() sums up the rows of each group, so it can't choose or group them: filter "
                                   "groups with having, as in group by shop having count(*) > 1.";
    // Serves where and having, which SQLite works out before it comes to window functions.
    constexpr char const* window = "rank() over (…) works on the rows the query gives, so it can't choose or group "
                                   "them: work it out in a query in parentheses, then filter around it.";
    // <planned> marks queries that have to stay allowed. group by 2 stands for the second result
    // column, count(*), and is refused, while group by 1 stands for done and plans.
    // count(count(*)) is refused, yet count((select max(points) from tasks)) plans because max
    // belongs to the inner select. rank() over (order by count(*)) plans too, since groups are
    // counted before the window looks at them. In a join's condition and an update's set the
    // sentence advises a select in parentheses instead.
    Case const cases[] = {
        {"select title from tasks where count(*) > 1", choose},
        {"select count(*) from tasks group by count(*)", choose},
        {"select title from tasks join notes on count(*) > 1",
         "count() works over the rows a select reads: read it with one, as in (select count(*) from tasks)."},
        {"update tasks set points = count(*)",
         "count() works over the rows a select reads: read it with one, as in (select count(*) from tasks)."},
        {"select count(count(*)) from tasks", "count() can't take another aggregate's result: work out the inner one "
                                              "in a query in parentheses, then aggregate around it."},
        {"select title from tasks where rank() over (order by title) = 1", window},
        {"select done from tasks group by done having rank() over (order by done) = 1", window},
        {"select sum(rank() over (order by title)) from tasks",
         "rank() over (…) can't be an aggregate's value: work it out in a query in parentheses, then aggregate "
         "around it."},
        {"select done, count(*) from tasks group by 2", "2 names count(*), an aggregate of each group, so it can't be "
                                                        "what the rows are grouped by: group by other columns of the "
                                                        "result."},
        {"select done, count(*) from tasks group by 1", "<planned>"},
        {"select count(*) from tasks having count(*) > 1", "<planned>"},
        {"select done, rank() over (order by count(*)) from tasks group by done order by count(*)", "<planned>"},
        {"select title from tasks where points > (select avg(points) from tasks)", "<planned>"},
        {"select count((select max(points) from tasks)) from tasks", "<planned>"},
        {"update tasks set points = (select count(*) from notes)", "<planned>"},
    };
    expect_refusals(cases);
}

// Statements of other shapes: comments before the statement, the column names of an
// alias, and columns named with their table in a write.
TEST(SqlRefusal, CommentsAliasNamesAndWrittenColumns) {
    // A comment of either style in front doesn't change which statement is recognised. An alias
    // with a column list must name as many columns as the query gives, so too many and too few are
    // both refused. In the last case tasks.title is refused and left out of the count, so two
    // values face one column; a row with the wrong count isn't checked for kinds, and 'a' for done
    // earns no sentence.
    Case const cases[] = {
        {"/* the open tasks */ select title from tasks where not done", "<planned>"},
        {"-- every task\nselect title from tasks", "<planned>"},
        {"select * from (select 1 as a) as d(x, y)", "The alias names 2 columns but the query gives 1 column."},
        {"select * from (select 1 as a, 2 as b) as d(x)", "The alias names 1 column but the query gives 2 columns."},
        // The inner tasks is rendered under a name of its own; the query in from is still the first one.
        {"select title from tasks where exists (select 1 from tasks, (select 1 as a) where _d1.zzz = 1)",
         "_d1 has no column zzz; its columns are a. Add a new column to schema.ts."},
        {"update tasks set tasks.title = 'x'",
         "Set one column at a time, by its name alone: set title = ${title}, done = true."},
        {"insert into tasks (tasks.title, done) values (false, 'a')",
         "Name each column alone in the insert's column list. This row has 2 values for 1 column."},
    };
    expect_refusals(cases);
    // The alias's names are the names the query's columns are read by.
    Space space;
    // d renames title to x and points to y by position, so y = 2 tests points and leaves a2.
    EXPECT_EQ(sorted(read_as(space, "m1", "select x, y from (select title, points from tasks) as d(x, y) where y = 2")),
              (std::vector<std::string>{"'a2'|2|"}));
}
