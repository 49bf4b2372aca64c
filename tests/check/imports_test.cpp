/*
 * Checks that what an app imports can be found when it opens: relative files, names those files
 * export, and names the kit offers. Each test builds a small folder, lets problems_of add a
 * manifest and a screen, and compares positions and messages from check_sources. What runs through
 * the cases is that only imports used as values count, since imports needed just for types are
 * gone at run time.
 */
#include "check/check.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check {
namespace {

using Folder = std::map<std::string, std::string>;

std::string const manifest = R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})";
std::string const app = "import { Box } from \"zorv\";\nexport default function App() { return <Box />; }\n";

std::vector<std::string> problems_of(Folder folder) {
    // Existing keys win over these two, though the cases here bring no app.json or top-level
    // app.tsx; "parts/app.tsx" is a different key, so that folder gets a screen too.
    folder.emplace("app.json", manifest);
    folder.emplace("app.tsx", app);
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("notes", folder));
    std::vector<std::string> out;
    // With any other outcome than a CheckReport the list stays empty.
    if (auto const* report = std::get_if<CheckReport>(&checked))
        for (auto const& d : report->problems)
            out.push_back(d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    return out;
}

// Uses List as a value. Without such a use the import would count as one for types and the missing
// file would go unreported.
std::string const uses_list = "\nexport function Use() { return <List />; }\n";

TEST(ImportLinking, RelativeFilesAndNames) {
    std::string const no_list = "\"./list\" names no file in the app's folder, and the app can't open without it. Import the app's own .ts and .tsx files by their path, as in \"./list\" for list.tsx.";
    struct Case {
        Folder files;
        std::vector<std::string> want;
    };
    // A problem with a file points at the path in quotes, one with a name at that name: "import {
    // " is 9 characters, so A is at column 10. The hint after a missing name lists B and C but not
    // the interface D, which has no value to import, and it is dropped when the file exports
    // nothing. export * never passes on a default, so X is missing although b.tsx has one. Where
    // a.ts and b.ts re-export each other, the search for Q has to stop and report it once.
    std::vector<Case> const cases = {
        // Beside the importing file, not beside app.tsx.
        {{{"parts/app.tsx", "import { List } from \"./list\";" + uses_list}, {"parts/list.tsx", "export function List() { return null; }"}}, {}},
        {{{"use.tsx", "import { List } from \"./list\";" + uses_list}, {"parts/list.tsx", "export function List() { return null; }"}},
         {"use.tsx:1:22 " + no_list}},
        {{{"setup.ts", "import \"./setup-more\";"}},
         {"setup.ts:1:8 \"./setup-more\" names no file in the app's folder, and the app can't open without it. Import the app's own .ts and .tsx files by their path, as in \"./list\" for list.tsx."}},
        // Needed only for types: not requested, not checked.
        {{{"use.ts", "import type { Row } from \"./types\";\nexport const r: Row | null = null;"}}, {}},
        {{{"use.ts", "import { Row } from \"./types\";\nexport const r: Row | null = null;\nexport type T = typeof Row;"}}, {}},
        {{{"use.tsx", "import { A } from \"./a\";\nexport const x = A;"}, {"a.tsx", "export const B = 1;\nexport function C() {}\nexport interface D {}"}},
         {"use.tsx:1:10 a.tsx has no export named A, and the app can't open without it: export A from a.tsx, or import one of: B, C."}},
        {{{"use.tsx", "import { A } from \"./a\";\nexport const x = A;"}, {"a.tsx", "const z = 1;"}},
         {"use.tsx:1:10 a.tsx has no export named A, and the app can't open without it: export A from a.tsx."}},
        {{{"use.tsx", "import X from \"./a\";\nexport const x = X;"}, {"a.tsx", "export * from \"./b\";"}, {"b.tsx", "export default 1;"}},
         {"use.tsx:1:8 a.tsx has no default export, and the app can't open without one: write export default in a.tsx."}},
        // Through export * chains, cycles included.
        {{{"use.ts", "import { Z } from \"./a\";\nexport const x = Z;"}, {"a.ts", "export * from \"./b\";"}, {"b.ts", "export const Z = 1;"}}, {}},
        {{{"use.ts", "import { Q } from \"./a\";\nexport const x = Q;"}, {"a.ts", "export * from \"./b\";"}, {"b.ts", "export * from \"./a\";"}},
         {"use.ts:1:10 a.ts has no export named Q, and the app can't open without it: export Q from a.ts."}},
        // An import's name read as a value by an export list.
        {{{"use.ts", "import { A } from \"./a\";\nexport { A };"}, {"a.ts", "export const B = 1;"}},
         {"use.ts:1:10 a.ts has no export named A, and the app can't open without it: export A from a.ts, or import one of: B."}},
        // A foreign file is reported once, by its own rule.
        {{{"use.ts", "import d from \"./data.json\";\nexport const x = d;"}, {"data.json", "{}"}},
         {"data.json:1:1 data.json can't be used: an app imports only .ts and .tsx files. Keep fixed data in a .ts file as an exported const, and data the person adds in schema.ts tables."}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(problems_of(c.files), c.want) << c.files.begin()->second;
}

TEST(ImportLinking, NamesTheKitLacks) {
    auto foo = problems_of({{"use.tsx", "import { Foo } from \"zorv\";\nexport const x = Foo;"}});
    // Stops the test here if the count is wrong, as foo[0] on an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(foo.size(), 1u);
    // Only the start is compared, because the kit's names follow and that list changes with the
    // kit.
    EXPECT_TRUE(foo[0].starts_with("use.tsx:1:10 \"zorv\" has no Foo, and the app can't open without it. Import one of: Box,")) << foo[0];
    // typeof Foo stands in a type here, so the import is not needed at run time and the missing
    // name is no problem.
    EXPECT_TRUE(problems_of({{"use.tsx", "import { Foo } from \"zorv\";\nexport type X = typeof Foo;"}}).empty());
    auto kit = problems_of({{"use.tsx", "import Kit from \"zorv\";\nexport const x = Kit;"}});
    ASSERT_EQ(kit.size(), 1u);
    EXPECT_EQ(kit[0], "use.tsx:1:8 \"zorv\" has no default export, and the app can't open without one: import what it uses by name, as in import { Box } from \"zorv\".");
}

}
}
