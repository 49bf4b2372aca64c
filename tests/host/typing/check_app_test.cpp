// The complete check of app folders, with this test program as the real type-check worker.
#include "host/typing/check_app.h"

#include "check/layout.h"
#include "check/themes.h"
#include "core/app.h"
#include "host/typing/brief.h"
#include "host/typing/brief_text.h"

#include "../../fixtures/folder.h"
#include "../export/trips.h"
#include "../scratch.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;
using zorv_test::TempFolder;
namespace fs = std::filesystem;

zorv_check::syntax::Frontend& frontend() { return *host_test::frontend(); }
// Starts this same binary again as the worker, so the tests need no separate program.
Checker worker() { return *Checker::this_executable(); }

// A copy of the to-do app of this folder's fixture in a fresh apps folder.
fs::path todo_app(TempFolder const& apps) {
    auto const target = apps.path / "todo";
    fs::copy(fs::path(zorv_fixtures::folder()) / "../host/typing/todo", target, fs::copy_options::recursive);
    return target;
}

TEST(CheckAppIn, TheSampleAppPassesAndALinkedFolderIsNamedAfterItsTarget) {
    TempFolder apps("check-todo");
    auto const folder = todo_app(apps);
    fs::create_directory_symlink(folder, apps.path / "link");
    auto report = check_app_in(frontend(), apps.path / "link", worker(), {});
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_EQ(report->problems, std::vector<Diagnostic>{}) << report->for_agent();
}

TEST(CheckAppIn, PlacesTypeErrorsAndHintsAtThem) {
    TempFolder apps("check-types");
    auto const folder = todo_app(apps);
    apps.write("todo/app.tsx", "import { Box, Page, Text } from \"zorv\";\n"
                               "export default function App() {\n"
                               "  const count: number = \"none\";\n"
                               "  return <Page><Box gap={13}><Text>{count}</Text></Box></Page>;\n"
                               "}\n");
    auto report = check_app_in(frontend(), folder, worker(), {});
    ASSERT_TRUE(report) << report.error().to_string();
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(report->problems.size(), 2u) << report->for_agent();
    // Line and column count from 1: after two spaces and "const ", the name `count` starts at
    // column 9.
    EXPECT_EQ(report->problems[0], (Diagnostic{"app.tsx", "Type 'string' is not assignable to type 'number'.", 3, 9}));
    EXPECT_EQ(report->problems[1].line, 4u);
    EXPECT_EQ(report->problems[1].column, 21u);  // the "gap" of "<Box gap={13}>"
    // Only the end is compared, because the hint is added after the type checker's own message.
    EXPECT_TRUE(report->problems[1].message.ends_with(
        " Spacing props take a step from 0 to 12, not pixels: 4 is 8 px, 6 is 12 px, 8 is 16 px, 12 is 40 px."))
        << report->problems[1].message;
}

// A misspelt field deep in a real app: the problem is at the line and column a person
// finds it, in characters, through the whole check and its worker.
TEST(CheckAppIn, PlacesAnErrorFarDownAtItsLineAndColumn) {
    TempFolder apps("check-far");
    auto const folder = todo_app(apps);
    auto text = host_test::read_file(folder / "app.tsx");
    std::string ideas = "\n// Things to do offered while the list is empty.\nconst ideas: string[] = [\n";
    for (int i = 1; i <= 25; ++i)
        ideas += "  \"Idea " + std::to_string(i) + "\",\n";
    ideas += "];\n";
    // The + 1 puts the list between the two line breaks, so a blank line stays on each side of it.
    text.insert(text.find("\n\nexport default") + 1, ideas);  // 29 lines before the component
    auto const field = text.find("{row.title}</Text>");
    ASSERT_NE(field, std::string::npos);
    // Both spellings are 11 characters long, so nothing after them shifts. The error belongs to
    // the field and not to the brace, which stands five columns earlier, at 57.
    text.replace(field, 11, "{row.titel}");
    apps.write("todo/app.tsx", text);
    auto report = check_app_in(frontend(), folder, worker(), {});
    ASSERT_TRUE(report) << report.error().to_string();
    ASSERT_EQ(report->problems.size(), 1u) << report->for_agent();
    EXPECT_EQ(report->problems[0],
              (Diagnostic{"app.tsx", "Property 'titel' does not exist on type 'Todo'. Did you mean 'title'?", 72, 62}));
}

TEST(CheckAppIn, ARootComponentTakingPropsIsOneProblemAtTheTop) {
    TempFolder apps("check-root");
    auto const folder = todo_app(apps);
    apps.write("todo/app.tsx", "import { Page } from \"zorv\";\n\n"
                               "export default function App(props: { title: string }) {\n"
                               "  return <Page title={props.title} />;\n"
                               "}\n");
    auto report = check_app_in(frontend(), folder, worker(), {});
    ASSERT_TRUE(report) << report.error().to_string();
    ASSERT_EQ(report->problems.size(), 1u) << report->for_agent();
    EXPECT_EQ(report->problems[0].file, "app.tsx");
    EXPECT_EQ((std::pair{report->problems[0].line, report->problems[0].column}), (std::pair{1u, 1u}));
    EXPECT_TRUE(report->problems[0].message.starts_with(
        "The default export of app.tsx must be the app's root component: a function that takes no props and returns kit "
        "elements. "));
}

// Broken source and a missing folder end differently. Source that breaks the rules gives a report
// that did not pass; a folder that can't be opened gives no report but an error that names its
// path.
TEST(CheckAppIn, StopsAtTheRulesWithoutStartingAWorker) {
    TempFolder apps("check-rules");
    auto const folder = todo_app(apps);
    // The `Page` tag is never closed, which the rules find without any types.
    apps.write("todo/app.tsx", "export default function App() { return <Page>; }\n");
    auto report = check_app_in(frontend(), folder, Checker{"/nonexistent/worker"}, {});
    ASSERT_TRUE(report) << report.error().to_string();  // a worker started would have failed
    EXPECT_FALSE(report->passed());

    auto missing = check_app_in(frontend(), apps.path / "nothing", worker(), {});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().to_string().starts_with("opening the app folder " + (apps.path / "nothing").string()));
}

// Several hints can fit one message, so their order matters. The first case also holds the start
// of the second hint's wording, and the third names both `window` and `fetch`; in each, the
// earlier hint must follow the message. The last case shows that the match heeds capitals:
// `Window` gets no hint.
TEST(CheckHints, TheFirstMatchingHintOnlyAndNeverAPlace) {
    struct Case {
        char const* message;
        char const* hint_start;  // null: unchanged
    } const cases[] = {
        {"Type 'string' is not assignable to type '`#${string}`'. Type '`#${string}`' is not assignable",
         "A color the person picked is a HexColor"},
        {"Type '`#${string}`' is not assignable to type 'TextTone'.", "A color the person picked shows only in a Swatch"},
        {"Cannot find name 'window'. Cannot find name 'fetch'.", "There is no window or DOM"},
        {"Cannot find name 'React'.", "There is no React object: import hooks such as useState and useEffect from \"zorv\"."},
        {"Cannot find name 'Window'.", nullptr},
    };
    for (auto const& c : cases) {
        // 7 and 3 are there to be recognized: a hint adds to the message and must leave the place
        // as it was.
        Diagnostic problem{"app.tsx", c.message, 7, 3};
        auto hinted = with_hint(problem);
        EXPECT_EQ((std::pair{hinted.line, hinted.column}), (std::pair{7u, 3u}));
        if (!c.hint_start)
            EXPECT_EQ(hinted, problem);
        else
            EXPECT_TRUE(hinted.message.starts_with(std::string(c.message) + " " + c.hint_start)) << hinted.message;
    }
    // The rewording for root components is for app.tsx; a problem in another file comes back
    // unchanged.
    Diagnostic elsewhere{"other.ts", "x", 4, 2};
    EXPECT_EQ(about_root_component(elsewhere), elsewhere);
}

}

namespace {

// What an app is checked against leaves out the app itself. Seen from `notes`, the table
// `expenses` and the pages of `board` are there; seen from `trips`, no table is left, because the
// only one is its own.
TEST(CheckInSpace, ChecksAgainstTheOtherAppsTablesAndPages) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    // Replaces or adds just the source of `board`, with one declared page, so that the count of
    // its pages below is 1.
    host_test::write_file(space.apps_dir() / "board/app.tsx", R"(import { definePages, Page } from "zorv";
function Cards() { return <Page />; }
export default definePages({ cards: Cards });
)");
    auto tables = zorv_host::typing::space_tables(space, space.apps_dir() / "notes");
    ASSERT_EQ(tables.tables.size(), 1u);
    EXPECT_EQ(tables.tables[0].name, "expenses");
    ASSERT_TRUE(tables.pages.contains("board"));
    EXPECT_EQ(tables.pages.at("board").pages.size(), 1u);
    EXPECT_TRUE(zorv_host::typing::space_tables(space, space.apps_dir() / "trips").tables.empty());

    // The rules stop a broken app before any worker starts (the test host's program does not exist).
    host_test::write_file(space.apps_dir() / "notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue"})");
    host_test::write_file(space.apps_dir() / "notes/app.tsx", "export default function App() { return <Page>; }\n");
    auto report = zorv_host::typing::check_in_space(space, space.apps_dir() / "notes");
    // A broken app still gives a report; an error here would mean that a worker had been started.
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_FALSE(report->passed());
}

}

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;
using zorv_test::TempFolder;
namespace fs = std::filesystem;

// An app written from the examples of the declarations' doc comments (pages with a frame,
// its own tables, events and functions, people, overlays, a canvas, the services) passes the
// whole check: what the doc comments teach is code the checker takes.
TEST(CheckAppIn, AnAppWrittenFromTheDeclarationsExamplesPasses) {
    TempFolder apps("check-tracker");
    auto const folder = apps.path / "tracker";
    fs::copy(fs::path(zorv_fixtures::folder()) / "../host/typing/tracker", folder, fs::copy_options::recursive);
    auto report = check_app_in(*host_test::frontend(), folder, *Checker::this_executable(), {});
    ASSERT_TRUE(report) << report.error().to_string();
    EXPECT_EQ(report->problems, std::vector<Diagnostic>{}) << report->for_agent();
}


// The fenced code blocks of a text, each without its fence and the fence's indentation.
std::vector<std::string> code_blocks(std::string_view text) {
    std::vector<std::string> blocks;
    std::optional<std::string> open;
    std::size_t indent = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        // A last line without a line break needs its own case: npos + 1 wraps to 0, so the same
        // text would be cut again and the loop would not end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        auto first = line.find_first_not_of(' ');
        bool const fence = first != std::string_view::npos && line.substr(first).starts_with("```");
        if (fence && !open) {
            open.emplace();
            indent = first;
        } else if (fence) {
            // Moving the string out leaves the optional engaged, so it has to be reset, or the
            // next line would be taken as part of this block.
            blocks.push_back(std::move(*open));
            open.reset();
        } else if (open) {
            *open += std::string(line.substr(std::min(indent, line.size()))) + "\n";
        }
    }
    return blocks;
}

using ExampleFiles = std::vector<std::pair<std::string, std::string>>;

// An app folder that holds some of the brief's examples, as an agent would place them, with
// the little around them that each leaves to the reader (imports, the components it names).
struct ExampleApp {
    std::vector<std::string_view> markers;  // a text only each of its examples holds
    // Also the app's id in the app.json that the test writes, so the layout example has to use the
    // layout app's own name.
    std::string folder;
    // Gets the examples in the order of `markers`, so ex[0] belongs to the first marker. The
    // lambdas in the table capture nothing, which is what lets them become plain function
    // pointers.
    ExampleFiles (*files)(std::vector<std::string> const& examples);
};

// The body has to bring its own return and end in a line break, since the closing brace follows
// directly.
std::string component(std::string_view imports, std::string_view body) {
    return "import { " + std::string(imports) + " } from \"zorv\";\n\nexport default function App() {\n" + std::string(body) +
           "}\n";
}

// For examples that are only a schema or only functions: the app still needs an app.tsx, and this
// one adds nothing that could fail.
constexpr std::string_view minimal_app = "import { Page } from \"zorv\";\n\nexport default function App() {\n  return <Page />;\n}\n";

// Each entry adds only what its example takes for granted. An example found in the brief but in no
// entry is caught by the count at the end of the test.
ExampleApp const example_apps[] = {
    {{"issues: IssueList"}, "issues",
     [](auto const& ex) {
         // The example declares the pages and names two components it does not define, so both are
         // supplied here with the props they need.
         return ExampleFiles{{"app.tsx", "import { Page, Text, definePages } from \"zorv\";\n"
                                         "function IssueList() { return <Page><Text>Issues</Text></Page>; }\n"
                                         "function IssuePage(props: { id: number }) { return <Page title={`Issue ${props.id}`} />; }\n" +
                                             ex[0]}};
     }},
    {{"function Frame(shown"}, "board",
     [](auto const& ex) {
         return ExampleFiles{{"app.tsx", "import { Box, Page, Text, definePages, type FrameProps } from \"zorv\";\n"
                                         "function Projects() { return <Text>Projects</Text>; }\n"
                                         "function Board() { return <Page />; }\n"
                                         "function CardPage(props: { id: number }) { return <Page title={`Card ${props.id}`} />; }\n" +
                                             ex[0]}};
     }},
    {{"export const expenses", "useQuery<Row<\"expenses\">>"}, "expenses",
     [](auto const& ex) {
         // The query opens a component; the writes are statements of an event handler.
         auto const& writes = ex[1];
         // The position just after the first line break. For the text "A", "B", "C" on three lines
         // it is 2: "A" stays in the component's body, where a hook has to be called, and "B" and
         // "C" move into `save`. The return below uses `rows` and `loading`, so the first line
         // must declare both.
         auto const split = writes.find('\n') + 1;
         return ExampleFiles{
             {"schema.ts", ex[0]},
             {"app.tsx", component("Page, Text, useQuery, sql, db, type Row",
                                   writes.substr(0, split) +
                                       "  async function save(title: string, amount: number, spentOn: string, row: Row<\"expenses\">,\n"
                                       "                      before: string, first: Record<string, unknown>, second: Record<string, unknown>) {\n" +
                                       writes.substr(split) + "  }\n  return <Page><Text>{loading ? \"\" : rows.length}</Text></Page>;\n")}};
     }},
    {{"export const projectMembers"}, "projects",
     [](auto const& ex) {
         return ExampleFiles{{"schema.ts", "import { table, integer, text, through, role } from \"zorv/schema\";\n\n" + ex[0]},
                             {"app.tsx", std::string(minimal_app)}};
     }},
    {{"type: \"stroke\""}, "sketch",
     [](auto const& ex) {
         // The example draws strokes but has no table for them, so the schema and the query that
         // yields `rows` are written around it.
         return ExampleFiles{
             {"schema.ts", "import { table, json, color, real } from \"zorv/schema\";\n\n"
                           "export const strokes = table(\"strokes\", { points: json(), color: color().optional(), width: real() });\n"},
             {"app.tsx", component("Page, Canvas, useQuery, sql, db, type Row, type CanvasPoint",
                                   "  const { rows } = useQuery<Row<\"strokes\">>(sql`select * from strokes order by id`);\n"
                                   "  return (\n    <Page>\n" +
                                       ex[0] + "    </Page>\n  );\n")}};
     }},
    {{"export async function addNote"}, "notes",
     [](auto const& ex) {
         return ExampleFiles{{"schema.ts", "import { table, text } from \"zorv/schema\";\n\n"
                                           "export const notes = table(\"notes\", { title: text(), body: text() });\n"},
                             {"functions.ts", ex[0]},
                             {"app.tsx", std::string(minimal_app)}};
     }},
    {{"setInterval(() => setNow"}, "clock",
     [](auto const& ex) {
         return ExampleFiles{{"app.tsx", component("Page, Text, useState, useEffect", ex[0] + "  return <Page><Text>{now}</Text></Page>;\n")}};
     }},
    {{"// schema.ts\nimport { table, text, datetime }", "// app.tsx\n"}, "two-panes",
     [](auto const& ex) { return ExampleFiles{{"schema.ts", ex[0]}, {"app.tsx", ex[1]}}; }},
    {{"<SpaceHeader />"}, std::string(zorv_core::app::layout_app),
     [](auto const& ex) {
         // The layout's own app.json is used instead of the general one, which the test has
         // already written by then; files from this list replace it.
         return ExampleFiles{
             {"app.json", zorv_check::layout::official_layout().at("app.json")},
             {"app.tsx", "import { Box, Text } from \"zorv\";\n"
                         "import { Sidebar, SpaceHeader, AskBar, StandardMenu, AppList, SettingsLink, AppArea, useSpace, useApps } "
                         "from \"zorv/layout\";\n\nexport default function Layout() {\n  return (\n" +
                             ex[0] + "  );\n}\n"}};
     }},
};

// Agents copy the brief's examples: each of them, placed in an app as an agent would place
// it, passes the whole check, and its theme is one the theme check takes.
TEST(CheckAppIn, EveryExampleOfTheBriefsPasses) {
    std::vector<std::string> examples;
    // The layout and themes sections are added by hand because the plain app brief does not
    // contain them.
    for (auto const text : {brief::brief(), std::string(brief_text::layout_section), std::string(brief_text::themes_section)})
        for (auto& block : code_blocks(text))
            examples.push_back(std::move(block));

    // Returns pointers into `examples`, which must not grow from here on, or they would dangle.
    auto holding = [&](std::string_view marker) {
        std::vector<std::string const*> found;
        for (auto const& example : examples)
            if (example.find(marker) != std::string::npos)
                found.push_back(&example);
        return found;
    };
    std::size_t placed = 0;
    for (auto const& app : example_apps) {
        SCOPED_TRACE(app.folder);
        std::vector<std::string> texts;
        for (auto const marker : app.markers) {
            auto found = holding(marker);
            // Exactly one: none means the example was reworded or dropped, and two means the
            // marker no longer tells its example from another.
            ASSERT_EQ(found.size(), 1u) << marker;
            texts.push_back(*found[0]);
        }
        placed += texts.size();
        TempFolder apps("brief-example");
        apps.write(app.folder + "/app.json", "{\"id\":\"" + app.folder +
                                                 "\",\"name\":\"Example\",\"icon\":\"star\",\"color\":\"blue\","
                                                 "\"description\":\"An example of the brief.\",\"roles\":[\"lead\"]}");
        // Written after the general app.json, so an entry that brings its own replaces that one.
        for (auto const& [path, text] : app.files(texts))
            apps.write(app.folder + "/" + path, text);
        auto report = check_app_in(*host_test::frontend(), apps.path / app.folder, *Checker::this_executable(), {});
        ASSERT_TRUE(report) << report.error().to_string();
        EXPECT_EQ(report->problems, std::vector<Diagnostic>{}) << report->for_agent();
    }

    // The one example that is no app: a theme is checked as a file by the theme check and needs no
    // folder or worker.
    auto themes = holding("\"light\": {");
    ASSERT_EQ(themes.size(), 1u);
    EXPECT_EQ(zorv_check::themes::theme_problems({{"notebook.json", *themes[0]}}), std::vector<Diagnostic>{});
    // A new example needs its place above.
    EXPECT_EQ(placed + themes.size(), examples.size());
}

}
