// The generated files of app folders, on real folders: their texts, that unchanged files
// are left alone, and which apps' files follow a change.
#include "host/typing/support.h"

#include "../scratch.h"
#include "host/typing/config.h"
#include "host/typing/events.h"
#include "host/typing/pages.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace zorv_host::typing;
using zorv_test::TempFolder;
namespace fs = std::filesystem;

zorv_check::syntax::Frontend& frontend() { return *host_test::frontend(); }

constexpr char const* tracker_app = R"(import { definePages, Page } from "zorv";
function Issues() { return <Page />; }
function Issue() { return <Page title="Issue" />; }
export default definePages({ issues: Issues, issue: { page: Issue, params: { id: "number" } } });
)";

TEST(PagesTypings, DeclareOwnAndUsedPages) {
    TempFolder apps("pages-typings");
    apps.write("tracker/app.tsx", tracker_app);
    std::vector<std::string> used{"tracker"};
    EXPECT_EQ(pages::pages_declarations(frontend(), std::string_view(tracker_app), apps.path, used),
              R"(// Written by tallowin from definePages in app.tsx here and in the apps this app uses. Do not edit.
export {};

declare module "zorv" {
  interface AppPages {
    "issues": {};
    "issue": { "id": number };
  }
  interface UsedPages {
    "tracker": {
      "issues": {};
      "issue": { "id": number };
    };
  }
}
)");
    // No app.tsx of its own, a used app without pages, an optional param, a name to escape.
    apps.write("plain/app.tsx", "export default function App() { return null; }\n");
    zorv_core::pages::AppPages odd{{{"say \"hi\"", {{"n", true, zorv_core::pages::ParamKind::Boolean}}}}};
    EXPECT_EQ(pages::typed(odd, ""), "{\n  \"say \\\"hi\\\"\": { \"n\"?: boolean };\n}");
    std::vector<std::string> plain{"plain", "missing"};
    auto text = pages::pages_declarations(frontend(), std::nullopt, apps.path, plain);
    EXPECT_NE(text.find("  interface AppPages {}\n  interface UsedPages {\n    \"plain\": {};\n    \"missing\": {};\n  }\n}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(pages::pages_declarations(frontend(), std::nullopt, apps.path, {}).find("  interface UsedPages {}\n}"),
              std::string::npos);
    // Without an apps folder nothing is read, not even from the working directory.
    auto const here = fs::current_path();
    fs::current_path(apps.path);
    auto alone = pages::pages_declarations(frontend(), std::nullopt, {}, used);
    fs::current_path(here);
    EXPECT_NE(alone.find("    \"tracker\": {};"), std::string::npos) << alone;
}

TEST(EventsTypings, NumberTheUsedAppsByTheirPlace) {
    TempFolder apps("events-typings");
    apps.write("notes/functions.ts", "export async function add(title: string) { return 1; }\n");
    apps.write("crm/functions.ts", "export type Events = { called: { who: string } };\n");
    std::vector<std::string> used{"notes", "crm"};
    auto own = apps.read("crm/functions.ts");
    EXPECT_EQ(events::events_declarations(frontend(), std::string_view(own), apps.path, used),
              R"(// Written by tallowin from the Events of functions.ts here and in the apps this app uses. Do not edit.
import type { Events as Own } from "../functions";
import type { Events as Used1 } from "apps/crm";
export {};

declare module "zorv" {
  interface AppEvents extends Own {}
  interface UsedEvents {
    "notes": {};
    "crm": Used1;
  }
}
)");
    struct Case {
        char const* source;
        bool declares;
    } const cases[] = {
        {"export interface Events { a: number }", true},
        {"export type Events = {};", true},
        {"type Events = {};", false},
        {"export type Event = {};", false},
        {"export namespace N { export type Events = {}; }", false},
        {"export const Events = 1;", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(events::declares_events(frontend(), c.source), c.declares) << c.source;
}

TEST(UsersOf, FindsTheAppsUsingTheChangedOnesButNeverThoseThemselves) {
    TempFolder apps("users-of");
    apps.write("notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue","uses":["crm"]})");
    apps.write("crm/app.json", R"({"id":"crm","name":"CRM","icon":"star","color":"blue","uses":["notes"]})");
    apps.write("board/app.json", R"({"id":"board","name":"Board","icon":"star","color":"blue","uses":["notes"]})");
    apps.write("alone/app.json", R"({"id":"alone","name":"Alone","icon":"star","color":"blue"})");
    apps.write("Bad_Id/app.json", R"({"id":"x","name":"X","icon":"star","color":"blue","uses":["notes"]})");
    apps.write("broken/app.json", "{");
    EXPECT_EQ(events::users_of(apps.path, {"notes"}), (std::vector<std::string>{"board", "crm"}));
    EXPECT_EQ(events::users_of(apps.path, {"notes", "crm"}), (std::vector<std::string>{"board"}));
    EXPECT_EQ(events::users_of(apps.path / "nowhere", {"notes"}), std::vector<std::string>{});
}

fs::file_time_type modified(fs::path const& path) { return fs::last_write_time(path); }

TEST(SupportFiles, WriteEveryFileOnceAndKeepThemWhenNothingChanged) {
    TempFolder apps("support-files");
    apps.write("notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue","uses":["crm","old"]})");
    apps.write("notes/app.tsx", "export default function App() { return null; }\n");
    apps.write("notes/schema.ts", "import { table, text } from \"zorv/schema\";\nexport const notes = table(\"notes\", { title: text() });\n");
    apps.write("crm/functions.ts", "/** Adds. */\nexport async function add(name: string): Promise<number> { return 1; }\n");
    apps.write("old/functions.ts", "export async function gone(): Promise<void> {}\n");
    apps.write("notes/.zorv/apps/stale.d.ts", "stale");
    auto const notes = apps.path / "notes";
    ASSERT_TRUE(write_support_files(frontend(), notes, {}));

    for (auto const* name : {"AGENTS.md", "CLAUDE.md", ".claude/CLAUDE.md", ".zorv/zorv.d.ts", ".zorv/schema.d.ts",
                             ".zorv/events.d.ts", ".zorv/pages.d.ts", ".zorv/apps/crm.d.ts", ".zorv/apps/old.d.ts"})
        EXPECT_TRUE(fs::is_regular_file(notes / name)) << name;
    EXPECT_FALSE(fs::exists(notes / ".zorv/apps/stale.d.ts"));
    EXPECT_FALSE(fs::exists(notes / ".zorv/root-check.d.ts"));
    EXPECT_EQ(apps.read("notes/.zorv/tsconfig.json"), tsconfig_json);
    // The app is among its own used apps.
    EXPECT_NE(apps.read("notes/.zorv/pages.d.ts").find("    \"notes\": {};"), std::string::npos);
    EXPECT_NE(apps.read("notes/.zorv/schema.d.ts").find("notes: {"), std::string::npos);

    // Each file is dated an hour back, so that a rewrite shows as a new time.
    auto const an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<std::pair<fs::path, fs::file_time_type>> before;
    for (auto const& entry : fs::recursive_directory_iterator(notes))
        if (entry.is_regular_file()) {
            fs::last_write_time(entry.path(), an_hour_ago);
            before.emplace_back(entry.path(), modified(entry.path()));
        }
    ASSERT_TRUE(write_support_files(frontend(), notes, {}));
    for (auto const& [path, time] : before)
        EXPECT_EQ(modified(path), time) << path;

    // An app no longer used loses its declarations; a schema.ts that does not parse keeps
    // the last row types, and without schema.ts there are no tables.
    apps.write("notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue","uses":["crm"]})");
    apps.write("notes/schema.ts", "export const = ;\n");
    auto typed = apps.read("notes/.zorv/schema.d.ts");
    ASSERT_TRUE(write_support_files(frontend(), notes, {}));
    EXPECT_FALSE(fs::exists(notes / ".zorv/apps/old.d.ts"));
    EXPECT_EQ(apps.read("notes/.zorv/schema.d.ts"), typed);
    fs::remove(notes / "schema.ts");
    ASSERT_TRUE(write_support_files(frontend(), notes, {}));
    EXPECT_NE(apps.read("notes/.zorv/schema.d.ts").find("interface Tables {}"), std::string::npos);
}

TEST(SupportFiles, StopAtTheFirstFileThatCannotBeWritten) {
    TempFolder apps("support-blocked");
    apps.write("notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue"})");
    apps.write("notes/.zorv/apps/folder/x", "a folder where only files belong");
    auto written = write_support_files(frontend(), apps.path / "notes", {});
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().to_string().starts_with("remove " + (apps.path / "notes/.zorv/apps/folder").string()))
        << written.error().to_string();
    EXPECT_TRUE(fs::exists(apps.path / "notes/.zorv/pages.d.ts"));  // written before it
}

}

namespace {

using namespace zorv_host::typing;
using zorv_test::TempFolder;
namespace fs = std::filesystem;

TEST(SupportFiles, NeverFollowALinkOutOfTheAppFolder) {
    for (auto const* planted : {".zorv", ".claude", ".zorv/apps"}) {
        TempFolder apps("support-links"), elsewhere("support-elsewhere");
        apps.write("notes/app.json", R"({"id":"notes","name":"Notes","icon":"star","color":"blue","uses":["crm"]})");
        apps.write("crm/functions.ts", "export async function add(): Promise<void> {}\n");
        elsewhere.write("keep.txt", "mine");
        fs::create_directories((apps.path / "notes" / planted).parent_path());
        fs::create_directory_symlink(elsewhere.path, apps.path / "notes" / planted);
        auto written = write_support_files(*host_test::frontend(), apps.path / "notes", {});
        EXPECT_FALSE(written) << planted;
        std::vector<fs::path> left;
        for (auto const& entry : fs::directory_iterator(elsewhere.path))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"keep.txt"}) << planted;
    }
}

}
