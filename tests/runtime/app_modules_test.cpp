/*
 * Checks how import specifiers become module names, what text each module is served as, and how
 * failures and generated positions lead back to the app's own files. Most tests write a temporary
 * app folder, build an AppModules over it for the app "board", and compare exact names, texts or
 * refusal messages. Names of app modules carry a generation prefix such as v3/, which resolving
 * hands on from the importer and the refusal texts leave out. The tests of failed loads call
 * source() first, because unloadable() answers from what that generation has compiled.
 */
#include "runtime/app_modules.h"

#include "printers.h"
#include "runtime/module_texts.h"
#include "shared_compiler.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace zorv_runtime;
using namespace zorv_runtime::app_modules;
using zorv_runtime_tests::TempFolder;

// For resolving, the names matter more than the contents, so most files are empty. lib/money
// exists with two extensions and lib/only as both a file and a folder, which gives the lookup
// order something to decide. lib/script.mjs is there to be refused although it exists.
std::map<std::string, std::string> const app_files_of_ledger = {
    {"app.json", R"({"id":"board","name":"Board","icon":"box","color":"blue","uses":["ledger"]})"},
    {"app.tsx", "export default 1;\n"},
    {"functions.ts", "export const total = () => 1;\nexport type T = 1;\n"},
    {"b.ts", ""},
    {"index.ts", ""},
    {"lib/a.ts", ""},
    {"lib/money.tsx", ""},
    {"lib/money.ts", ""},
    {"lib/only.ts", ""},
    {"lib/only/index.tsx", ""},
    {"lib/pack/index.ts", ""},
    {"lib/script.mjs", ""},
};

// The manifest is built in memory, so role and uses come from here and not from the folder's
// app.json until follow_manifest() is called. A test can therefore start from an empty folder.
std::shared_ptr<AppModules> screen_of(TempFolder const& folder, bool layout = false) {
    zorv_core::app::AppManifest manifest;
    manifest.id = "board";
    if (layout)
        manifest.role = zorv_core::app::AppRole::Layout;
    manifest.uses = {"ledger"};
    return AppModules::screen(folder.path(), manifest, zorv_runtime_tests::compiler_handle());
}

// Each row: importing module, specifier, the module name or the refusal text.
struct ResolveCase { char const* base; char const* name; char const* result; bool ok; };
// An empty base means that no module is importing. Otherwise the base gives the generation and the
// folder to start from: from v3/lib/a.ts, "../b" climbs out of lib and finds v3/b.ts, while
// "../../b" climbs past the top and is refused. Refusals are compared in full, so rewording a
// message means changing its rows.
const ResolveCase resolve_cases[] = {
    {"v3/app.tsx", "zorv", "zorv", true},
    {"v3/app.tsx", "zorv/jsx-runtime", "zorv/jsx-runtime", true},
    {"v3/app.tsx", "./lib/money", "v3/lib/money.tsx", true},        // .tsx before .ts
    {"v3/app.tsx", "./lib/money.ts", "v3/lib/money.ts", true},      // a written extension is kept
    {"v3/app.tsx", "./lib/only", "v3/lib/only.ts", true},           // a file before a folder's index
    {"v3/app.tsx", "./lib/pack", "v3/lib/pack/index.ts", true},
    {"v3/app.tsx", "./", "v3/index.ts", true},                      // index at the top of the folder
    {"v3/lib/a.ts", "../b", "v3/b.ts", true},
    {"v3/lib/a.ts", "./../lib/./a", "v3/lib/a.ts", true},
    {"v3/app.tsx", "./functions.ts", "v3/@apps/board", true},       // a screen calls its own functions
    {"v3/app.tsx", "apps/ledger", "v3/@apps/ledger", true},
    {"v3/app.tsx", "apps/board", "v3/@apps/board", true},           // its own id needs no uses entry
    {"", "v7/@entry", "v7/@entry", true},
    {"", "zorv:runtime", "zorv:runtime", true},
    {"v3/@entry", "zorv:runtime", "zorv:runtime", true},
    {"v3/@apps/ledger", "zorv:runtime", "zorv:runtime", true},
    {"zorv", "zorv:runtime", "zorv:runtime", true},
    {"v3/app.tsx", "zorv/layout", "app.tsx imports \"zorv/layout\", which only the space's layout can use", false},
    {"zorv", "apps/ledger", "zorv imports \"apps/ledger\", which does not exist", false},
    {"v3/app.tsx", "apps/notes", "app.tsx imports \"apps/notes\", but app.json doesn't name \"notes\" in \"uses\"", false},
    {"v3/app.tsx", "zorv:runtime", "app.tsx imports \"zorv:runtime\", which is private to tallowin", false},
    {"v3/app.tsx", "react", "app.tsx imports \"react\": only files in the app folder (\"./name\") and \"zorv\" can be imported", false},
    {"v3/app.tsx", "zorv/kit", "app.tsx imports \"zorv/kit\": only files in the app folder (\"./name\") and \"zorv\" can be imported", false},
    {"v3/app.tsx", "/abs", "app.tsx imports \"/abs\": only files in the app folder (\"./name\") and \"zorv\" can be imported", false},
    {"v3/lib/a.ts", "../../b", "lib/a.ts imports \"../../b\", which is outside the app folder", false},
    {"v3/app.tsx", "./nothing", "app.tsx imports \"./nothing\", but the app folder has no such file", false},
    {"v3/app.tsx", "./lib/script.mjs", "app.tsx imports \"./lib/script.mjs\", but the app folder has no such file", false},
    {"zorv", "./x", "zorv imports \"./x\", which does not exist", false},
};

TEST(AppModules, ResolvesImportsByTheRulesAndRefusesWithTheirTexts) {
    TempFolder folder;
    folder.write(app_files_of_ledger);
    auto modules = screen_of(folder);
    for (auto const& c : resolve_cases) {
        SCOPED_TRACE(std::string(c.base) + " <- " + c.name);
        auto result = modules->resolve(c.base, c.name);
        // Stopping on a mismatch keeps the next line from reading the side that the result does
        // not hold. It also ends the test, so later rows are not run.
        ASSERT_EQ(result.has_value(), c.ok) << (result ? *result : result.error());
        EXPECT_EQ(c.ok ? *result : result.error(), c.result);
    }
}

// The files come from a map in memory, with no folder or manifest. Here "./functions.ts" is the
// file itself, v1/functions.ts, while a screen gets the caller module of its own app for the same
// specifier.
TEST(AppModules, AFunctionsRunCallsNoOtherAppAndImportsItsOwnFunctionsFile) {
    auto modules = AppModules::offers("board", app_files::Files{app_files::FileMap{{"functions.ts", ""}}},
                                      zorv_runtime_tests::compiler_handle());
    EXPECT_EQ(*modules->resolve("v1/@offers", "./functions.ts"), "v1/functions.ts");
    EXPECT_EQ(modules->resolve("v1/functions.ts", "apps/ledger").error(),
              "functions.ts imports \"apps/ledger\": a function in functions.ts calls no other app");
    EXPECT_EQ(modules->source("v1/other.ts").error(), "other.ts is not in the app's code");
}

TEST(AppModules, ServesTheBuiltInAndGeneratedModuleTexts) {
    TempFolder folder;
    folder.write(app_files_of_ledger);
    // Replaces app.tsx with one that imports from both apps. T is imported and exported only as a
    // type, so the caller module expected for board offers total alone.
    folder.write({{"app.tsx", "import { total, type T } from 'apps/board';\nimport { rate } from 'apps/ledger';\nexport default total;\n"}});
    auto modules = screen_of(folder);
    auto kit = *modules->source("zorv");
    EXPECT_TRUE(kit.starts_with("import { kit } from \"zorv:runtime\";\nexport { useState, useMemo, "));
    EXPECT_NE(kit.find("\nexport const IconButton = kit(\"icon-button\", \"IconButton\");\n"), std::string::npos);
    EXPECT_TRUE(kit.ends_with("export const Zoom = kit(\"zoom\", \"Zoom\");\n"));
    // The count catches a component added or dropped in the middle of the kit, which the checks of
    // its start and end would miss.
    EXPECT_EQ(std::count(kit.begin(), kit.end(), '\n'), 50);
    EXPECT_EQ(*modules->source("zorv/jsx-runtime"), "export { jsx, jsxs, jsxDEV, Fragment } from \"zorv:runtime\";\n");
    EXPECT_EQ(*modules->source("v2/@entry"), "import * as app from \"./app.tsx\";\nimport { adopt } from \"zorv:runtime\";\nadopt(app);\n");
    EXPECT_EQ(modules->source("zorv/layout").error(), "zorv/layout is not a module of this app");
    EXPECT_TRUE(screen_of(folder, true)->source("zorv/layout")->ends_with("export const SidebarItem = part(\"sidebar-item\", \"SidebarItem\");\n"));
    // The app's own caller module: what its code imports plus what functions.ts exports.
    EXPECT_EQ(*modules->source("v2/@apps/board"),
              "import { call } from \"zorv:runtime\";\n"
              "const offered_0 = (...args) => call(\"board\", \"total\", args);\nexport { offered_0 as total };\n");
    // Nothing of ledger lies in this folder, so the name rate can only come from the import in
    // app.tsx.
    EXPECT_EQ(*modules->source("v2/@apps/ledger"),
              "import { call } from \"zorv:runtime\";\n"
              "const offered_0 = (...args) => call(\"ledger\", \"rate\", args);\nexport { offered_0 as rate };\n");
    EXPECT_EQ(modules->source("elsewhere").error(), "elsewhere is not a module of this app");
}

TEST(AppModules, ExplainsWhyAModuleCouldNotLoadInSourcePositions) {
    TempFolder folder;
    folder.write(app_files_of_ledger);
    folder.write({{"app.tsx", "import { Box } from 'zorv';\nimport { sum } from './lib/a';\nexport default Box;\nexport const s = sum;\n"},
                  {"lib/a.ts", "// nothing here\nexport const total: number = 1;\n"},
                  {"lib/x.ts", "const a = 1;\n\n  let = ;\n"}});
    auto modules = screen_of(folder);
    ASSERT_TRUE(modules->source("v5/app.tsx").has_value());
    ASSERT_TRUE(modules->source("v5/lib/a.ts").has_value());
    // The name sum is imported but lib/a.ts does not export it.
    EXPECT_EQ(modules->unloadable("v5/@entry"), (Place{"app.tsx", 2, 10}));
    // A compile error of any file of the generation is the answer, even for the entry.
    auto failed = modules->source("v5/lib/x.ts");
    ASSERT_FALSE(failed.has_value());
    // The missing sum is still there, yet the answer moves from app.tsx to lib/x.ts. Column 9
    // counts the two leading spaces and is the semicolon of "  let = ;".
    EXPECT_EQ(modules->unloadable("v5/@entry"), (Place{"lib/x.ts", 3, 9}));
    EXPECT_EQ(modules->unloadable("v6/@entry"), std::nullopt);  // nothing of generation 6 was compiled
}

// What one open of an app asks of the compile service: every file compiled, the caller
// modules (the names the code imports and functions.ts exports) and, as the import fails,
// the links of every module.
struct Opened {
    std::string own, other;
    std::optional<Place> unloadable;
    // Lets a second opening be compared with the first in one check, covering both texts and the
    // place.
    bool operator==(Opened const&) const = default;
};

// The tests keep their own pointer to the service, so they can read its counters afterwards. The
// checks inside are EXPECT because gtest's ASSERT macros need a function that returns void.
Opened opened_with(TempFolder const& folder, std::shared_ptr<compile::CompileService> compiler) {
    zorv_core::app::AppManifest manifest;
    manifest.id = "board";
    manifest.uses = {"ledger"};
    auto modules = AppModules::screen(folder.path(), manifest, std::move(compiler));
    modules->prepare();
    EXPECT_TRUE(modules->source("v1/app.tsx").has_value());
    EXPECT_TRUE(modules->source("v1/lib/a.ts").has_value());
    // Braced initialisers run from left to right, so both caller modules are served before the
    // links are checked.
    return Opened{*modules->source("v1/@apps/board"), *modules->source("v1/@apps/ledger"), modules->unloadable("v1/@entry")};
}

TEST(AppModules, ASpaceOpenedASecondTimeStartsNoCompiler) {
    TempFolder folder, cache;
    folder.write(app_files_of_ledger);
    folder.write({{"app.tsx", "import { total } from 'apps/board';\nimport { rate } from 'apps/ledger';\n"
                              "import { sum } from './lib/a';\nexport default total;\nexport const s = [rate, sum];\n"},
                  {"lib/a.ts", "export const total: number = 1;\n"}});
    auto first = compile::CompileService::start({.cache_folder = cache.path()});
    auto cold = opened_with(folder, first);
    EXPECT_EQ(cold.own, "import { call } from \"zorv:runtime\";\n"
                        "const offered_0 = (...args) => call(\"board\", \"total\", args);\nexport { offered_0 as total };\n");
    EXPECT_EQ(cold.unloadable, (Place{"app.tsx", 3, 10}));  // lib/a.ts exports no sum
    EXPECT_EQ(first->compiler_starts(), 1u);
    // A new service shares only the cache folder with the first. With the app's files unchanged,
    // equal answers and no compiler start show that the results were taken from that cache.
    auto second = compile::CompileService::start({.cache_folder = cache.path()});
    EXPECT_EQ(opened_with(folder, second), cold);
    EXPECT_EQ(second->compiler_starts(), 0u);
    EXPECT_FALSE(first->typescript_loaded() || second->typescript_loaded());  // compiling never loads it
}

TEST(AppModules, MapsGeneratedPositionsBackToTheSource) {
    TempFolder folder;
    folder.write({{"app.tsx", "const a: number = 1;\nexport const b = a + 2;\n"}});
    auto modules = screen_of(folder);
    ASSERT_TRUE(modules->source("v1/app.tsx").has_value());
    EXPECT_EQ(modules->original("v1/app.tsx", 2, 14), (Place{"app.tsx", 2, 14}));
    EXPECT_EQ(modules->original("v1/app.tsx", 2, 500), (Place{"app.tsx", 2, 22}));  // past the last mapping of the line
    EXPECT_EQ(modules->original("v1/app.tsx", 0, 1), std::nullopt);
    EXPECT_EQ(modules->original("v1/app.tsx", 1, 0), std::nullopt);
    // The entry and zorv:runtime are not files of the app, so there is no source place to give.
    EXPECT_EQ(modules->original("v1/@entry", 1, 1), std::nullopt);
    EXPECT_EQ(modules->original("zorv:runtime", 1, 1), std::nullopt);
}

TEST(AppModules, FollowsTheManifest) {
    TempFolder folder;
    auto modules = screen_of(folder);
    EXPECT_EQ(modules->follow_manifest(), "app.json could not be read: No such file or directory");
    folder.write({{"app.json", "{\"id\": 1}"}});
    // rfind from position 0 tests for a prefix, which leaves the rest of the parser's message
    // open. If no error came back, the empty text would give npos and fail the check.
    EXPECT_EQ(modules->follow_manifest().value_or("").rfind("app.json is not a valid app manifest: invalid type", 0), 0u);
    folder.write({{"app.json", R"({"id":"board","name":"B","icon":"box","color":"blue","role":"layout","uses":["notes"]})"}});
    // No value means the manifest was taken over. The same object started with ledger in uses and
    // without the layout role, so the next two checks show that both were replaced.
    EXPECT_EQ(modules->follow_manifest(), std::nullopt);
    EXPECT_EQ(modules->uses(), std::vector<std::string>{"notes"});
    EXPECT_TRUE(modules->resolve("v1/app.tsx", "zorv/layout").has_value());
}

// A folder link to an ancestor must not recurse, and no link leads outside the folder.
TEST(AppModules, CollectingSourcesNeverLeavesTheAppFolder) {
    TempFolder outside;
    outside.write({{"secret.ts", "export const key = 1;\n"}});
    TempFolder folder;
    folder.write({{"app.tsx", "a"}, {"lib/b.ts", "b"}, {".hidden.ts", "h"}, {"node_modules/x.js", "x"}});
    // This link leads back to the app folder itself; following it would list the same files again
    // under lib/loop/.
    std::filesystem::create_directory_symlink(folder.path(), folder.path() / "lib" / "loop");
    std::filesystem::create_directory_symlink(outside.path(), folder.path() / "out");
    std::filesystem::create_symlink(outside.path() / "secret.ts", folder.path() / "secret.ts");
    // Links as such are not refused: this one ends inside the folder, so alias.ts is listed with
    // the content of lib/b.ts.
    std::filesystem::create_symlink(folder.path() / "lib" / "b.ts", folder.path() / "alias.ts");
    app_files::Files files{folder.path()};
    auto sources = files.sources();
    // The hidden file and node_modules are left out as well, and the list is expected in order of
    // path.
    EXPECT_EQ(sources, (std::vector<std::pair<std::string, std::string>>{{"alias.ts", "b"}, {"app.tsx", "a"}, {"lib/b.ts", "b"}}));
    EXPECT_EQ(files.read("secret.ts").error(), "secret.ts could not be read: it lies outside the app folder");
    EXPECT_EQ(files.read("out/secret.ts").error(), "out/secret.ts could not be read: it lies outside the app folder");
    EXPECT_FALSE(files.is_file("secret.ts"));
}

TEST(AppModules, ReadsAppModuleNames) {
    EXPECT_EQ(app_module("v12/lib/a.ts")->file, "lib/a.ts");
    EXPECT_EQ(app_module("v+3/app.tsx")->generation, 3u);
    // A name needs v, a number and a slash. One plus sign before the digits is accepted, a second
    // or a minus is not, and 4294967296 is 2^32, one more than 32 bits can hold.
    for (char const* name : {"v/app.tsx", "v-1/a", "v++1/a", "v4294967296/a", "vx/a", "zorv", "v1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app_module(name).has_value());
    }
    EXPECT_EQ(display_name("v2/@apps/ledger"), "@apps/ledger");
    EXPECT_EQ(display_name("zorv:runtime"), "zorv:runtime");
}

}
