#include "check/check.h"
#include "check/queries.h"
#include "check/schema.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check::queries {
namespace {

// The static is filled on the first call, so the returned reference stays valid for later tests.
// The refused writes to log lean on its "functions" rule; tasks has no access rule.
zorv_data::schema::Schema const& tasks_schema() {
    static auto schema = *schema::parse_schema(*check_test::frontend(), R"(import { table, text, boolean } from "zorv/schema";
export const tasks = table("tasks", { title: text(), done: boolean().default(false) });
export const log = table("log", { what: text() }).access({ write: "functions" });
)");
    return schema;
}

// The checked app is notes and it uses just itself, while the catalog also holds jobs of the app
// chores: a query on jobs meets a table that exists but is out of reach. The path can change the
// result, as an insert into log is refused in app.tsx and accepted in functions.ts.
std::vector<std::string> found(std::string const& body, std::string path = "app.tsx") {
    std::string text = "import { sql, useQuery, db } from \"zorv\";\n" + body;
    zorv_data::catalog::CatalogTable chores{};
    chores.id = zorv_data::catalog::TableId{50};
    chores.app = "chores";
    chores.name = "jobs";
    chores.physical = "t50";
    auto got = problems(*check_test::frontend(), "notes", {files::Source::make(path, text)}, tasks_schema(), {"notes"}, {chores});
    std::vector<std::string> out;
    for (auto const& d : got)
        out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message.substr(0, 50));
    return out;
}

TEST(QueryTemplates, MistakesAroundTheTemplates) {
    struct Case {
        std::string body;
        std::vector<std::string> want;
    };
    // A query that doesn't suit its call is placed on the first character of its SQL: useQuery(
    // takes 9 columns and the opened tag 4 more, so the text starts at 14; after db.exec( it
    // starts at 13. The insert held in q gives no problem, since a template reaching useQuery
    // through a const isn't matched against that call.
    std::vector<Case> const cases = {
        {"useQuery(\"select * from tasks\");", {"2:1 useQuery takes a query written with sql`\xE2\x80\xA6`, as in useQue"}},
        {"db.exec(`delete from tasks`);", {"2:1 db.exec takes a query written with sql`\xE2\x80\xA6`, as in db.exe"}},
        {"useQuery(sql`  select * from tasks`);", {}},
        {"const a = sql`${x}`;\nconst b = sql`drop table tasks`;",
         {"2:11 Each sql`\xE2\x80\xA6` is one whole query: a select, insert, up", "3:11 Each sql`\xE2\x80\xA6` is one whole query: a select, insert, up"}},
        {"const a = sql`select * from tasks where ${sql`1`}`;", {"2:43 A value in sql`\xE2\x80\xA6` can't be another sql`\xE2\x80\xA6`: w"}},
        {"useQuery(sql`insert into tasks (title) values (${t})`);", {"2:14 useQuery only reads rows; change them with db.exec"}},
        {"db.exec(sql`select * from tasks`);", {"2:13 db.exec changes rows; read them with useQuery."}},
        {"const q = sql`insert into tasks (title) values (${t})`;\nuseQuery(q);", {}},
        {"db.insert(\"log\", { what: \"x\" });", {"2:1 log takes writes only from this app's functions (wr"}},
        {"db.exec(sql`insert into log (what) values (${w})`);", {"2:13 log takes writes only from this app's functions (wr"}},
    };
    for (auto const& c : cases) {
        auto got = found(c.body);
        // Ends the test on a count mismatch, because the loop below uses the positions of got to
        // index c.want.
        ASSERT_EQ(got.size(), c.want.size()) << c.body << "\n" << ::testing::PrintToString(got);
        // Expected texts are cut at varying lengths, so agreement over the first 30 bytes,
        // position included, is enough in either direction.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(c.want[i].starts_with(got[i].substr(0, 30)) || got[i].starts_with(c.want[i].substr(0, 30)))
                << got[i] << " / " << c.want[i];
    }
    EXPECT_TRUE(found("db.insert(\"log\", { what: \"x\" });", "functions.ts").empty());
    // A tag sql from elsewhere is not ours.
    EXPECT_TRUE(problems(*check_test::frontend(), "notes", {files::Source::make("a.ts", "import { sql } from \"./db\";\nconst a = sql`drop`;")},
                         tasks_schema(), {"notes"}, {}).empty());
}

TEST(QueryTemplates, CompilerRefusalsLandOnTheExactCharacter) {
    // The call and the opened tag fill columns 1 to 13, then select and its blank 14 to 20, which
    // puts nothere at 21.
    auto plain = found("useQuery(sql`select nothere from tasks`);");
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(plain[0].starts_with("2:21 ")) << plain[0];  // on "nothere"
    auto escaped = found("useQuery(sql`select \\u0020nothere from tasks`);");
    ASSERT_FALSE(escaped.empty());
    EXPECT_TRUE(escaped[0].starts_with("2:14 ")) << escaped[0];  // at the part's start
    auto other = found("useQuery(sql`select * from jobs`);");
    ASSERT_FALSE(other.empty());
    EXPECT_TRUE(other[0].starts_with("2:")) << other[0];
    // Calls problems() directly, because found() would cut the message before its advice about
    // app.json.
    auto full = problems(*check_test::frontend(), "notes", {files::Source::make("app.tsx", "import { sql, useQuery } from \"zorv\";\nuseQuery(sql`select * from jobs`);")},
                         tasks_schema(), {"notes"}, {[] {
                             zorv_data::catalog::CatalogTable t{};
                             t.id = zorv_data::catalog::TableId{50};
                             t.app = "chores";
                             t.name = "jobs";
                             t.physical = "t50";
                             return t;
                         }()});
    ASSERT_FALSE(full.empty());
    EXPECT_NE(full[0].message.find("jobs belongs to the app chores, which this app doesn't use: add \"chores\" to \"uses\" in app.json to read it."),
              std::string::npos) << full[0].message;
}

TEST(QueryTemplates, DistinctTemplatesOfAnApp) {
    // a and b have the same text around their value, so they count once although the tag is
    // renamed and the values have different names. The select 1 in app.d.ts would be a second
    // entry if declaration files were read.
    auto got = templates(*check_test::frontend(), {
        {"a.ts", "import { sql } from \"zorv\";\nexport const a = sql`select * from tasks where done = ${d}`;"},
        {"b.tsx", "import { sql as q } from \"zorv\";\nexport const b = q`select * from tasks where done = ${x}`;"},
        {"app.d.ts", "import { sql } from \"zorv\";\nexport const c = sql`select 1`;"},
    });
    ASSERT_EQ(got.size(), 1u);
    // Parts are the text around the values: one value at the very end gives two parts, the last
    // one empty.
    EXPECT_EQ(got[0].parts, (std::vector<std::string>{"select * from tasks where done = ", ""}));
}

// The app's code runs sql`…` reached through the whole module as well: such a template
// is checked and kept as a plan like one tagged by its own import, and the module's
// useQuery and db.exec are the same calls.
TEST(QueryTemplates, TheModulesOwnSqlIsATemplateToo) {
    auto checked = [](std::string const& body) {
        auto text = "import * as z from \"zorv\";\n" + body;
        std::vector<std::string> out;
        for (auto const& d : problems(*check_test::frontend(), "notes", {files::Source::make("app.tsx", text)}, tasks_schema(), {"notes"}, {}))
            out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message.substr(0, 28));
        return out;
    };
    // The text starts at column 18 here, which puts the star at 25 and nope at 32. The missing
    // table comes first, so the result isn't ordered by position.
    EXPECT_EQ(checked("z.useQuery(z.sql`select * from nope`);"),
              (std::vector<std::string>{"2:32 There is no table named nope", "2:25 select * needs a table to re"}));
    EXPECT_EQ(checked("z.useQuery(z.sql`insert into tasks (title) values (${t})`);"),
              (std::vector<std::string>{"2:18 useQuery only reads rows; ch"}));
    EXPECT_EQ(checked("z.db.exec(z.sql`select * from tasks`);"), (std::vector<std::string>{"2:17 db.exec changes rows; read t"}));
    EXPECT_EQ(checked("z.useQuery(\"select * from tasks\");").size(), 1u);
    EXPECT_TRUE(checked("z.useQuery(other.sql`select * from nope`);").empty());  // not the kit's module
    auto kept = templates(*check_test::frontend(), {{"a.ts", "import * as z from \"zorv\";\nexport const a = z.sql`select * from tasks`;"}});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].parts, (std::vector<std::string>{"select * from tasks"}));
}

// A call the dialect refuses is reported where useQuery holds it, as typeof() is, before
// SQLite would refuse it when the app runs.
TEST(QueryTemplates, RefusedFunctionCallsAreReportedInUseQuery) {
    struct Case {
        char const* query;
        char const* want;
    } const cases[] = {
        {"select count(distinct *) as n from tasks", "2:21 count(distinct \xE2\x80\xA6) counts the different val"},
        {"select min(*) as n from tasks", "2:21 min() is not an aggregate: distinct, *, filter an"},
        {"select rank(1) over (order by title) as n from tasks", "2:21 rank() takes no values, as in rank(\xE2\x80\xA6) over"},
        {"select typeof(title) as n from tasks", "2:21 typeof() is not available: every column has one"},
    };
    for (auto const& c : cases) {
        auto got = found(std::string("useQuery(sql`") + c.query + "`);");
        // One refused call must give one problem, not a second finding for the same query.
        ASSERT_EQ(got.size(), 1u) << c.query << "\n" << ::testing::PrintToString(got);
        EXPECT_EQ(got[0].substr(0, 40), std::string(c.want).substr(0, 40)) << c.query;
    }
}
}
}
