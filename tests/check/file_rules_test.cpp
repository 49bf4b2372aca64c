/*
 * Runs whole app folders through check_sources and compares the problems found, each flattened to
 * "file:line:column message", with the expected texts. problems_of completes a folder with a
 * manifest and a screen, so a test supplies the file it is about and, where that matters, its own
 * app.tsx or manifest. The manifest matters twice: its uses list decides which other apps a file
 * may name, and its wording picks the name the folder is checked under. The last test calls
 * file_rules::sentence directly, without a folder.
 */
#include "check/check.h"
#include "check/file_rules.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check {
namespace {

using Folder = std::map<std::string, std::string>;

// Draws no problem of its own, so a case's list holds just what the case's file causes.
std::string const app = "import { Box } from \"zorv\";\nexport default function App() { return <Box />; }\n";

// The default manifest uses clocks and not mail; the useEvent and "apps/…" cases rest on that
// difference.
std::vector<std::string> problems_of(Folder folder, std::string manifest = R"({"id":"notes","name":"Notes","icon":"file","color":"blue","uses":["clocks"]})") {
    // emplace leaves an existing key alone, so a folder that brings its own app.json or app.tsx
    // keeps it. The layout test relies on this for app.tsx.
    folder.emplace("app.json", manifest);
    folder.emplace("app.tsx", app);
    // The folder's name follows from the manifest's text: the word "layout" anywhere in it gives
    // default-layout, otherwise notes. A new manifest that mentions the word in passing would be
    // checked as the layout.
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources(manifest.find("layout") != std::string::npos ? "default-layout" : "notes", folder));
    std::vector<std::string> out;
    // Another outcome than a CheckReport gives an empty list, the same as a report without
    // problems.
    if (auto const* report = std::get_if<CheckReport>(&checked))
        for (auto const& d : report->problems)
            out.push_back(d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    return out;
}

TEST(FileRules, WhatNoAppFileMayDo) {
    struct Case {
        std::string path, text;
        std::vector<std::string> want;
    };
    std::string const html = "is not part of the kit: tallowin has no HTML elements. Use Box for layout and Text for text.";
    // Positions count from 1: in the a.tsx case 17 characters stand before <div>, so it is at
    // column 18, and <svg:rect> follows five later at 23. Some lines are there to stay silent: the
    // bracketed ["toLocaleString"] call, useEvent("clocks") because clocks is in uses, and
    // useEvent(x) because x is no literal. From parts/a.ts, "../schema" leads to schema.ts at the
    // top of the folder and draws two problems, while "./schema" leads to parts/schema and draws
    // only the one about a missing file.
    std::vector<Case> const cases = {
        {"types.d.ts", "this is { not typescript", {"types.d.ts:1:1 An app has no .d.ts files: tallowin writes the typings, and the types an app needs go in its .ts and .tsx files."}},
        {"a.tsx", "export const a = <div><svg:rect /><Box /></div>;",
         {"a.tsx:1:18 <div> " + html, "a.tsx:1:23 <svg:rect> " + html}},
        {"a.ts", "export const n = new Intl.NumberFormat();\nexport const d = new Date().toLocaleDateString(\"en\");\nexport const k = new Date()[\"toLocaleString\"]();",
         {"a.ts:1:22 Intl does not exist in tallowin. Format with format.number, format.money and format.date from \"zorv\"; format.date takes { timeZone } for times in other cities.",
          "a.ts:2:29 toLocaleString and its relatives ignore locales and options in tallowin, so the result would be wrong. Use format.number, format.money or format.date from \"zorv\"; format.date takes { timeZone } for times in other cities."}},
        {"a.ts", "import { useEvent } from \"zorv\";\nexport function f(x: string) { useEvent(\"mail\"); useEvent(\"clocks\"); useEvent(x); }",
         {"a.ts:2:41 useEvent hears only the apps this app uses: add \"mail\" to \"uses\" in app.json to hear it."}},
        {"a.ts", "declare const x: number;\nexport const y = 1;",
         {"a.ts:1:1 declare tells the type check about something that does not exist when the app runs. Use the kit from \"zorv\" and the app's own code instead."}},
        {"a.ts", "import _ from \"lodash\";\nimport { map } from \"lodash\";\nexport const x = [_, map];",
         {"a.ts:1:15 \"lodash\" is not available in tallowin: import the kit from \"zorv\" and the app's own files with relative paths like \"./list\".",
          "a.ts:2:21 \"lodash\" is not available in tallowin: import the kit from \"zorv\" and the app's own files with relative paths like \"./list\"."}},
        {"parts/a.ts", "import \"../schema\";\nimport \"../../x\";\nimport \"./schema\";",
         {"parts/a.ts:1:8 \"../schema\" names no file in the app's folder, and the app can't open without it. Import the app's own .ts and .tsx files by their path, as in \"./list\" for list.tsx.",
          "parts/a.ts:1:8 schema.ts is read by tallowin, not imported: type rows with Row<\"table\"> and write them with db, both from \"zorv\".",
          "parts/a.ts:2:8 \"../../x\" points outside the app's folder: an app imports only its own files.",
          "parts/a.ts:3:8 \"./schema\" names no file in the app's folder, and the app can't open without it. Import the app's own .ts and .tsx files by their path, as in \"./list\" for list.tsx."}},
        {"a.ts", "import * as mail from \"apps/mail\";\nimport { now } from \"apps/clocks\";\nexport const x = [mail, now];",
         {"a.ts:1:1 Import what mail offers by name, as in import { addMember } from \"apps/mail\".",
          "a.ts:1:23 \"apps/mail\" is an app this app doesn't use: add \"mail\" to \"uses\" in app.json to call what it offers."}},
        {"a.ts", "export async function f() { return import(\"./b\"); }",
         {"a.ts:1:36 import() is not available in tallowin: import modules with an import declaration at the top of the file."}},
    };
    // The whole list is compared, so order counts and an extra problem fails the case as surely as
    // a missing one.
    for (auto const& c : cases)
        EXPECT_EQ(problems_of({{c.path, c.text}}), c.want) << c.text;
}

TEST(FileRules, FunctionsAndTheLayout) {
    auto functions = problems_of({{"functions.ts",
        "import { db, useQuery } from \"zorv\";\nimport type { Row } from \"zorv\";\nimport { x } from \"./list\";\n"
        "export async function a(): Promise<number> { return 1; }\nexport function b(): Promise<number> { return Promise.resolve(1); }\n"
        "export function c(): number { return 1; }\nexport const d = 1;\nexport class E {}\nexport default 1;\n"}});
    // A hex escape takes in every hex digit that follows it, so the text after \xA6 has to begin
    // with some other character, as the ), > and space do here.
    std::vector<std::string> want = {
        "functions.ts:1:1 functions.ts runs without a screen, so useQuery is not there: it uses db, sql, format, emit, member from \"zorv\", and types.",
        "functions.ts:3:19 functions.ts imports only from \"zorv\": what a function needs goes in functions.ts itself.",
        "functions.ts:6:1 functions.ts exports async functions: this app's screen and the apps that use it call each one where the space lives, so a call always gives a promise. Write export async function name(\xE2\x80\xA6): Promise<\xE2\x80\xA6> { \xE2\x80\xA6 }.",
        "functions.ts:7:1 functions.ts exports functions and types only: write export async function name(\xE2\x80\xA6) { \xE2\x80\xA6 }, and keep other values unexported.",
        "functions.ts:8:1 functions.ts exports functions and types only: write export async function name(\xE2\x80\xA6) { \xE2\x80\xA6 }.",
        "functions.ts:9:1 functions.ts has no default export: export each function by its name, as in export async function addMember(\xE2\x80\xA6).",
    };
    // Checked both ways, first for problems nobody expects and then for expected ones that are
    // absent. Order and repeats therefore don't matter here, unlike in the table above.
    for (auto const& p : functions) {
        if (p.find("spells out its types") == std::string::npos) {  // the offered-declarations check speaks too
            EXPECT_NE(std::find(want.begin(), want.end(), p), want.end()) << p;
        }
    }
    for (auto const& w : want)
        EXPECT_NE(std::find(functions.begin(), functions.end(), w), functions.end()) << w;

    auto layout = problems_of({{"app.tsx", "import { Box, notify } from \"zorv\";\nimport { AppArea } from \"zorv/layout\";\n"
                                           "export default function L() { notify(\"x\"); return <Box><AppArea /></Box>; }"}},
                              R"({"id":"default-layout","name":"Layout","icon":"sidebar","color":"blue","role":"layout"})");
    // A single entry also shows that importing AppArea from "zorv/layout" is accepted under the
    // name default-layout.
    EXPECT_EQ(layout, std::vector<std::string>{"app.tsx:1:1 The layout has no notify: it speaks for an app, on its tile or under its name, and the layout has neither. Call it from the app it is about."});
    // The same import from an ordinary app is refused. Only the first problem is compared, and
    // at(0) throws on an empty list, which fails the test instead of reading past the end.
    EXPECT_EQ(problems_of({{"a.ts", "import { AppArea } from \"zorv/layout\";\nexport const x = AppArea;"}}).at(0),
              "a.ts:1:25 \"zorv/layout\" holds the parts of the space's window, and only default-layout can use it. An app draws with the kit from \"zorv\".");
}

TEST(FileRules, SentencesEndInAStop) {
    EXPECT_EQ(file_rules::sentence("Missing x"), "Missing x.");
    EXPECT_EQ(file_rules::sentence("Why?"), "Why?");
    // Empty text has no last character to look at and still comes back as a lone stop.
    EXPECT_EQ(file_rules::sentence(""), ".");
}

}
}
