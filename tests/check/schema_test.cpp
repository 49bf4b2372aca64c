#include "check/schema.h"
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv_check::schema {
namespace {

namespace access = zorv_data::access;
namespace catalog = zorv_data::catalog;
using catalog::KindType;

constexpr std::string_view header = "import { table, text, integer, real, boolean, date, datetime, money, json, file, color, through, role } from \"zorv/schema\";\n";

// The problems of a schema.ts, as "line:column message", sorted.
std::vector<std::string> problems_of(std::string const& text) {
    auto read = parse_schema(*check_test::frontend(), text);
    std::vector<std::string> out;
    // An accepted schema carries no error list, so an empty result means the text was read without
    // problems.
    if (read)
        return out;
    for (auto const& d : read.error()) {
        EXPECT_EQ(d.file, "schema.ts");
        out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    }
    // Sorts the finished strings, not the numbers in them: 2:100 would come before 2:45. Expected
    // lists have to follow this text order.
    std::sort(out.begin(), out.end());
    return out;
}

Schema schema_of(std::string const& text) {
    auto read = parse_schema(*check_test::frontend(), text);
    // EXPECT rather than ASSERT, whose bare return doesn't fit a function that returns a value.
    // After a refusal the caller gets an empty Schema, so a test that indexes tables has to assert
    // their number first.
    EXPECT_TRUE(read) << (read ? "" : read.error().front().message);
    return read ? *read : Schema{};
}

TEST(SchemaReader, ReadsTablesColumnsAndDefaults) {
    auto schema = schema_of(std::string(header) + R"(
export const expenses = table("expenses", {
  shop: text().searchable(),
  spent: money("JPY").default(-300),
  "on": date().default("today"),
  at: datetime().optional().default(null),
  note: text().was("memo").default(""),
  tags: json().default({ a: 1, a: [2, true, null], b: 1.5 }),
}).was("costs");
const people = table("people", { member: text(), age: integer().default(3) });
)");
    ASSERT_EQ(schema.tables.size(), 2u);
    auto const& t = schema.tables[0];
    EXPECT_EQ(t.name, "expenses");
    EXPECT_EQ(t.was, "costs");
    EXPECT_TRUE(t.access.is_default());
    ASSERT_EQ(t.columns.size(), 6u);
    EXPECT_TRUE(t.columns[0].searchable);
    EXPECT_EQ(t.columns[1].kind, catalog::ColumnKind::money("JPY"));
    // The minus sign is read as part of the literal, and the amount is kept as a whole number.
    EXPECT_EQ(t.columns[1].default_value, catalog::ColumnDefault(catalog::DefaultValue{std::int64_t{-300}}));
    EXPECT_EQ(t.columns[2].name, "on");
    // For a date, "today" isn't stored as text but as DefaultNow, unlike a fixed default.
    EXPECT_EQ(t.columns[2].default_value, catalog::ColumnDefault(catalog::DefaultNow{}));
    EXPECT_TRUE(t.columns[3].optional);
    // default(null) is accepted on an optional column and stored as no default at all.
    EXPECT_FALSE(t.columns[3].default_value);
    EXPECT_EQ(t.columns[4].was, "memo");
    // The source writes the key a twice and the later value wins, as in JavaScript: the 1 is gone
    // and the list remains.
    auto tags = zorv_core::json::parse(R"({"a":[2,true,null],"b":1.5})");
    EXPECT_EQ(t.columns[5].default_value, catalog::ColumnDefault(catalog::DefaultValue{*tags}));
    // people is declared without export and still counts as a table.
    EXPECT_EQ(schema.tables[1].columns[1].kind.type, KindType::Integer);
}

TEST(SchemaReader, EmptyFilesAndBareImportsGiveNoTables) {
    // A file that declares nothing is a valid schema with no tables, with or without an import.
    EXPECT_TRUE(schema_of("").tables.empty());
    EXPECT_TRUE(schema_of("import { table } from \"zorv/schema\";").tables.empty());
    EXPECT_TRUE(schema_of("import \"zorv/schema\";").tables.empty());
}

TEST(SchemaReader, ParserFindingsComeAlone) {
    // The object is cut off by a semicolon, so the text doesn't parse. The findings then come from
    // the parser, without the reader's own wording about what schema.ts may hold.
    auto found = problems_of("import { table } from \"zorv/schema\";\nexport const a = table(\"a\", {;\nlet x = 1;");
    ASSERT_FALSE(found.empty());
    for (auto const& p : found)
        EXPECT_EQ(p.find("schema.ts holds"), std::string::npos) << p;
    auto twice = problems_of("const a = 1;\nconst a = 2;");
    ASSERT_FALSE(twice.empty());
    EXPECT_NE(twice.back().find("a"), std::string::npos);
}

// want has to be in the text order problems_of() gives; an empty list means the text is accepted.
struct Case {
    std::string text;  // after the import of every builder
    std::vector<std::string> want;
};

void expect_cases(std::vector<Case> const& cases, bool with_header = true) {
    for (auto const& c : cases)
        EXPECT_EQ(problems_of(with_header ? std::string(header) + c.text : c.text), c.want) << c.text;
}

TEST(SchemaReader, RefusesImportsOutsideTheBuilders) {
    // Problems point at the name inside the braces: after "import { " that is column 10, and after
    // "import type { " it is 15. Renaming a builder is refused even when the new name is used
    // consistently. In the first case text is never imported, yet that isn't reported, because the
    // call to t isn't read as a table and its columns are not looked at.
    expect_cases({
        {"import { table as t } from \"zorv/schema\";\nconst a = t(\"a\", { x: text() });",
         {"1:10 import table without renaming it",
          "2:11 write a table as table(\"name\", { column: builder }), like table(\"expenses\", { shop: text() })"}},
        {"import { table as t, text } from \"zorv/schema\";\nconst a = table(\"a\", { x: text() });",
         {"1:10 import table without renaming it", "2:11 add table to the import from \"zorv/schema\""}},
        {"import type { table, text } from \"zorv/schema\";",
         {"1:15 import table without \"type\"; schema.ts calls it", "1:22 import text without \"type\"; schema.ts calls it"}},
        {"import { tables } from \"zorv/schema\";",
         {"1:10 \"zorv/schema\" has only table, text, integer, real, boolean, date, datetime, money, json, file, color, through, role"}},
        {"import s from \"zorv/schema\";\nimport * as z from \"zorv/schema\";\nimport { a } from \"zorv\";",
         {"1:8 import the builders by name, like import { table, text } from \"zorv/schema\"",
          "2:8 import the builders by name, like import { table, text } from \"zorv/schema\"",
          "3:19 schema.ts can only import from \"zorv/schema\""}},
    }, false);
}

TEST(SchemaReader, RefusesDeclarationsAndTableCalls) {
    std::string const M1 = "schema.ts holds only an import from \"zorv/schema\" and tables, like export const expenses = table(\"expenses\", { shop: text() })";
    std::string const M10 = "write a table as table(\"name\", { column: builder }), like table(\"expenses\", { shop: text() })";
    // How far reading goes on after a problem differs by case. A declaration with let is dropped
    // whole, so its integer(1) isn't reported. A bad table name doesn't hide the columns: "Big" is
    // refused at 17 and the argument of text(1) at 34. A table with an unknown modifier still
    // claims its name, so the second "e" is a duplicate. A repeated modifier is placed on the
    // second use: in .was("b").was("c") the first was stands at 37 and the second at 46.
    expect_cases({
        {"\"use strict\";\nconst a = table(\"a\", { x: text() });", {"2:1 " + M1}},
        {"function f() {}\nexport default 1;", {"2:1 " + M1, "3:1 " + M1}},
        {"let a = table(\"a\", { x: integer(1) });",
         {"2:1 declare a table with const, like export const expenses = table(\"expenses\", { shop: text() })"}},
        {"const { a } = table(\"a\", { x: text() });", {"2:7 name a table with a plain const, like const expenses = table(...)"}},
        {"const a: any = table(\"a\", { x: text() });", {"2:10 remove the type annotation; table(...) gives the type"}},
        {"const a = text().optional();", {"2:11 " + M10}},
        {"const a = table(\"a\");", {"2:11 " + M10}},
        {"const a = table<X>(\"a\", { x: text() });", {"2:17 remove the type arguments"}},
        {"const a = table(a, { x: text() });", {"2:17 give the table name as a string, like table(\"expenses\", { ... })"}},
        {"const a = table(\"sqlite_stat\", { x: text() });\nconst b = table(\"_zorv_x\", { x: text() });",
         {"2:17 table names can't start with \"sqlite_\"; tallowin and SQLite use those",
          "3:17 table names can't start with \"_zorv_\"; tallowin and SQLite use those"}},
        {"const a = table(\"Big\", { x: text(1) });",
         {"2:17 start a table name with a lowercase letter and use only a-z, 0-9 and _, like \"expenses\"",
          "2:34 text() takes no arguments"}},
        {"const a = table(\"e\", { x: text() }).rename(\"f\");\nconst b = table(\"e\", { x: text() });",
         {"2:37 rename is not a table modifier; use .was(\"old name\") or .access({ read, write })",
          "3:17 there is already a table named \"e\"; pick another name"}},
        {"const a = table(\"e\", []);", {"2:22 list the columns in an object, like { shop: text() }"}},
        {"const a = table(\"e\", {}).was(\"e\");",
         {"2:22 a table needs at least one column, like { title: text() }",
          "2:30 e is already the table's name; .was(...) takes the name it had before"}},
        {"const a = table(\"e\", { x: text() }).was(\"b\").was(\"c\");", {"2:46 use .was(...) once"}},
        {"const a = table(\"e\", { x: text() }).was(1);",
         {"2:11 give .was(...) the name the table had before, like .was(\"opportunities\")"}},
    });
}

// Names are compared without case, so ID and addedby clash with the built-in columns, and Spent
// with spent. Defaults are held to the column's type: 2023-02-29 is refused and 2024-02-29
// accepted, as 2024 is a leap year; 10000000000000000 lies past 2^53, where a JavaScript number
// can't hold every whole number; 1e999 overflows to infinity. A leading plus isn't a literal here,
// though a minus is. file() takes no default, but null passes on an optional one because it means
// no default.
TEST(SchemaReader, RefusesColumnsAndDefaults) {
    // Wraps the columns into one table on a single line, so a column's position is 24 plus its
    // offset in the argument: in "spent: real(), Spent: real()" the second name is 15 characters
    // in and is reported at 39.
    auto table = [](std::string columns) { return "const a = table(\"a\", { " + columns + " });"; };
    // Column 24 of line 2 is where the first entry starts.
    expect_cases({
        {table("ID: text(), addedby: text()"),
         {"2:24 every table already has id; pick another name",
          "2:36 every table already has addedBy, the id of the member who added the row, which tallowin sets: leave it out of schema.ts and read it like any column; a column of your own takes another name"}},
        {table("spent: real(), Spent: real()"), {"2:39 there is already a column named Spent (names ignore case); pick another name"}},
        {table("...x, [k]: text(), 1: text()"),
         {"2:24 write each column as name: builder, like shop: text()", "2:30 name the column directly, like shop: text()",
          "2:43 name the column directly, like shop: text()"}},
        {table("_x: text()"), {"2:24 start a column name with a letter and use only letters, digits and _, like spentOn"}},
        {table("m: money(\"jpy\"), n: money(), o: money(\"EURO\")"),
         {"2:27 money needs a currency code, like money(\"JPY\")", "2:44 money needs a currency code, like money(\"JPY\")",
          "2:56 money needs a currency code, like money(\"JPY\")"}},
        {table("x: text, y: string()"),
         {"2:27 write a column as text(), integer(), real(), boolean(), date(), datetime(), money(\"JPY\"), json(), file() or color(), then .optional() or .default(...)",
          "2:36 string() is not a column type; write a column as text(), integer(), real(), boolean(), date(), datetime(), money(\"JPY\"), json(), file() or color(), then .optional() or .default(...)"}},
        {table("x: text().default(null)"), {"2:42 .default(null) needs .optional() too; or give a real default"}},
        {table("x: text().optional().default(null), f: file().optional().default(null)"), {}},
        {table("d: date().default(\"2023-02-29\"), e: date().default(\"2024-02-29\")"),
         {"2:42 date() needs a default like \"2026-01-31\", or \"today\""}},
        {table("i: integer().default(1.5), j: integer().default(10000000000000000), r: real().default(1)"),
         {"2:45 integer() needs a whole number default, like .default(0)",
          "2:72 integer() needs a whole number default, like .default(0)"}},
        {table("i: integer().default(+3), j: integer().default(1e999)"),
         {"2:45 use a literal here, like \"text\", 0, true or null", "2:71 use a finite number"}},
        {table("c: color().default(\"#2160e8\"), f: file().default(\"x\")"),
         {"2:43 color() needs a color as its default, written as #RRGGBB in capitals, like .default(\"#2160E8\")",
          "2:73 file() takes no default: a row gets its file from pickFile or a DropZone; add .optional() when a row may have none"}},
        {table("i: integer().searchable()"), {"2:37 .searchable() finds words in text: only a text() column takes it"}},
        {table("t: text().default(\"a\").default(\"b\").was(\"a\").was(\"b\").optional().optional()"),
         {"2:47 use .default(...) once", "2:69 use .was(...) once", "2:89 use .optional() once"}},
        {table("note: text().was(\"Note\")"), {"2:41 Note is already the column's name; .was(...) takes the name it had before"}},
        {table("t: text().rename()"), {"2:34 rename is not a column modifier; use .optional(), .default(...), .was(...) or .searchable()"}},
        {table("j: json().default({ ...o, k }), k: json().default(`x`)"),
         {"2:44 write each key as name: literal, like { label: \"Food\" }",
          "2:50 write each key as name: literal, like { label: \"Food\" }",
          "2:74 use a literal here, like \"text\", 0, true or null"}},
    });
}

TEST(SchemaReader, DateAndTimeForms) {
    // Seconds, their fraction and the zone may be left out; a zone is either Z or a signed offset.
    for (auto ok : {"2026-01-31T09:30", "2026-01-31T09:30:00Z", "2026-01-31T09:30:00.250+09:00"})
        EXPECT_TRUE(is_iso_datetime(ok)) << ok;
    // In turn: hour 24, second 60, a point with no digits after it, a date with no time, Z
    // together with an offset, and an offset that is too large.
    for (auto bad : {"2026-01-31T24:00Z", "2026-01-31T09:30:60Z", "2026-01-31T09:30:00.Z", "2026-01-31",
                     "2026-01-31T09:30Z09:00", "2026-01-31T09:30+15:00"})
        EXPECT_FALSE(is_iso_datetime(bad)) << bad;
    for (auto bad : {"2023-02-29", "2026-13-01", "2026-1-31"})
        EXPECT_FALSE(is_iso_date(bad)) << bad;
    // Both years divide by 100, but a century is a leap year only when it divides by 400: 2000
    // does and 1900 doesn't.
    EXPECT_TRUE(is_iso_date("2000-02-29"));
    EXPECT_FALSE(is_iso_date("1900-02-29"));
}

TEST(SchemaReader, ReadsAccessRulesResolvedAtTheEnd) {
    // tasks refers to members, which is declared after it, so a through rule can't be resolved
    // until the whole file has been read. members needs its text member column and its "functions"
    // write rule for tasks to be accepted.
    auto schema = schema_of(std::string(header) + R"(
export const tasks = table("tasks", { projectId: text(), title: text() })
  .access({ read: [through(members, "projectId"), role("accounting")], write: "own" });
export const members = table("project_members", { member: text(), projectId: text() }).access({ write: "functions" });
export const notes = table("notes", { t: text() }).access({});
)");
    ASSERT_EQ(schema.tables.size(), 3u);
    // The rule keeps the table's name, project_members, not the const members it was written with.
    // The list keeps the order of the source.
    EXPECT_EQ(schema.tables[0].access.read,
              (std::vector<access::Rule>{access::Through{"project_members", "projectId"}, access::Role{"accounting"}}));
    // A single word such as "own" is stored like a list with one rule in it.
    EXPECT_EQ(schema.tables[0].access.write, access::Writers(access::Members{{access::Own{}}}));
    EXPECT_TRUE(schema.tables[1].access.only_functions_write());
    // An empty .access({}) gives the same result as leaving .access out.
    EXPECT_TRUE(schema.tables[2].access.is_default());
}

TEST(SchemaReader, RefusesAccessRules) {
    std::string const A1 = "write who may see and change rows as .access({ read: \"own\", write: \"own\" }), with read and write each optional";
    std::string const A6 = "a rule is \"everyone\", \"own\", role(\"accounting\"), through(table, \"column\") or a list of them, and write also takes \"functions\"";
    std::string const A9 = "write through(table, \"column\") with a table of this schema.ts and a column both tables have, like through(projectMembers, \"projectId\")";
    // The argument of access starts at column 44, so the value of a leading read is at 52 and that
    // of a leading write at 53; inside a list the first rule comes one column later.
    auto on = [](std::string rules) { return "const a = table(\"a\", { x: text() }).access(" + rules + ");"; };
    // A wrong rule is placed on the rule itself, but an argument that isn't an object on the start
    // of the table expression. One bad entry doesn't hide the next: the empty list and "all" are
    // both reported. through() takes the const of a table declared in the file, so the text "p"
    // and the undeclared people get the same message.
    expect_cases({
        {on("{ read: \"functions\" }"),
         {"2:52 \"functions\" is for write: every table is read by its app's screen, so read takes \"everyone\", \"own\", role(\"accounting\") or through(table, \"column\")"}},
        {on("{ write: [\"functions\"] }"),
         {"2:54 write: \"functions\" stands alone: only the app's functions write, so it can't share a list with other rules"}},
        {on("{ read: [], write: \"all\" }"), {"2:52 list at least one rule, like [\"own\"]", "2:63 " + A6}},
        {on("{ read: 42 }"), {"2:52 " + A6}},
        {on("\"own\""), {"2:11 " + A1}},
        {on("{ read: \"own\", read: \"own\", update: 1 }"),
         {"2:59 give read once", "2:72 " + A1}},
        {"const a = table(\"a\", { x: text() }).access({}).access({});", {"2:48 use .access(...) once"}},
        {on("{ read: role(\"owner\") }"),
         {"2:52 \"owner\" is a role every space has, which access rules don't name: name a role of the app's own, such as \"accounting\" or \"approver\", which an owner or admin gives to members"}},
        {on("{ read: [role(\"Accounting\"), role()] }"),
         {"2:53 an app role's name is at most 40 lowercase letters, digits and dashes, starting with a letter, such as \"accounting\" or \"sales-lead\"",
          "2:73 write role(\"accounting\") with the app role's name as text, which an owner or admin gives to members"}},
        {on("{ read: [through(\"p\", \"x\")] }"), {"2:53 " + A9}},
        {on("{ read: through(people, \"x\") }"), {"2:52 " + A9}},
    });
    // Through rules are checked against the other table's final columns and access.
    auto through = [](std::string other, std::string other_access) {
        return "const a = table(\"a\", { x: text() }).access({ read: through(b, \"x\") });\n"
               "const b = table(\"b\", { " + other + " })" + other_access + ";";
    };
    // The checks go in order and stop at the first that fails: a text column member in b, then x
    // in both tables with the same type, then writes by functions alone. The first case fails the
    // first and the last check but reports just the missing member. In the fourth, b sets only
    // read, so members may still write it, and that is refused. The fifth meets the three
    // conditions.
    expect_cases({
        {through("x: text()", ""),
         {"2:52 through(b, \"x\") finds members in b.member: give b a member: text() column holding each member's id"}},
        {through("member: integer(), x: text()", ".access({ write: \"functions\" })"),
         {"2:52 through(b, \"x\") finds members in b.member: give b a member: text() column holding each member's id"}},
        {through("member: text(), x: integer()", ".access({ write: \"functions\" })"),
         {"2:52 through(b, \"x\") matches x of a with x of b: declare x in both, with the same type"}},
        {through("member: text(), x: text()", ".access({ read: \"own\" })"),
         {"2:52 b decides who may see rows of a, so only this app's functions may write it, or a member could add themselves to see more: give b .access({ write: \"functions\" })"}},
        {through("member: text(), x: text()", ".access({ write: \"functions\" })"), {}},
    });
}

TEST(SchemaReader, DeepNestingIsOneProblem) {
    // The 2000 brackets are balanced, so the depth is what gets refused, not the syntax.
    std::string deep = std::string(header) + "const a = table(\"a\", { x: json().default(" + std::string(2000, '[') +
                       std::string(2000, ']') + ") });";
    auto found = problems_of(deep);
    // The refusal has to come as a single problem, not one for each level.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("too deeply nested"), std::string::npos) << found[0];
}

}
}
