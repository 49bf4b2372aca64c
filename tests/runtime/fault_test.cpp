/*
 * Checks how script errors are turned into text and places in the app's own source. Each test
 * compiles the same small app and feeds hand-written stack lines or errors to the fault functions,
 * with the app's modules to map the positions. The frames name files under v3/, the prefix under
 * which compiled_app asks for the modules.
 */
#include "runtime/fault.h"

#include "printers.h"
#include "shared_compiler.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
using zorv_runtime::app_modules::Place;
using zorv_runtime_tests::TempFolder;

// An app whose generated code keeps the source's lines, compiled in generation 3.
struct CompiledApp {
    // Declared before modules so that it is destroyed after them, as members go in reverse order.
    TempFolder folder;
    std::shared_ptr<app_modules::AppModules> modules;
};

CompiledApp compiled_app() {
    CompiledApp app;
    zorv_core::app::AppManifest manifest;
    manifest.id = "board";
    std::string text;
    for (int i = 1; i <= 14; ++i)
        text += "export const value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    app.folder.write({{"app.tsx", text}, {"lib/util.ts", "const a = 1;\n\nexport const b = a;\nexport const c: number = b;\n"}});
    app.modules = app_modules::AppModules::screen(app.folder.path(), manifest,
                                                  zorv_runtime_tests::compiler_handle());
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // the app.
    EXPECT_TRUE(app.modules->source("v3/app.tsx").has_value());
    EXPECT_TRUE(app.modules->source("v3/lib/util.ts").has_value());
    return app;
}

// Each row: a stack line and the frame it gives, if any.
struct FrameCase { char const* line; std::optional<fault::Frame> frame; };

TEST(Fault, ReadsStackLinesThatMapIntoTheApp) {
    auto app = compiled_app();
    // A missing column counts as 1 and a plus sign before a number is accepted. A line or column
    // of zero, a line that is no number, a column too large for 32 bits and text without the
    // leading "at" give no frame.
    FrameCase const cases[] = {
        {"    at render (v3/app.tsx:12:14)", fault::Frame{"render", "app.tsx", 12, 14}},
        {"at v3/lib/util.ts:3:2", fault::Frame{"<anonymous>", "lib/util.ts", 4, 1}},  // a blank line was dropped
        {"    at render (v3/app.tsx:12)", fault::Frame{"render", "app.tsx", 12, 1}},  // as this engine writes it
        {"at f (v3/app.tsx:+12:+14)", fault::Frame{"f", "app.tsx", 12, 14}},
        {"at render (zorv:runtime:210:11)", std::nullopt},  // the runtime module is not the app
        {"at render (zorv:runtime:210)", std::nullopt},
        {"at render (v3/app.tsx:x:7)", std::nullopt},
        {"at render (v3/app.tsx:0:7)", std::nullopt},
        {"at render (v3/app.tsx:12:0)", std::nullopt},
        {"at render (v3/app.tsx:12:99999999999)", std::nullopt},
        {"at render (native)", std::nullopt},
        {"render (v3/app.tsx:12:7)", std::nullopt},
        {"at f (v3/@entry:1:1)", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(fault::app_frame(c.line, *app.modules), c.frame);
    }
}

TEST(Fault, DescribesWithSourcePositionsFramesAndComponents) {
    auto app = compiled_app();
    // The stack mixes both line endings and puts a runtime frame between two app frames. The
    // runtime frame must vanish without ending the search, so List is still found.
    ScriptError error{"TypeError", "x is undefined",
                      "    at Row (v3/app.tsx:12:14)\r\n    at <anonymous> (zorv:runtime:210:11)\n    at List (v3/app.tsx:3)\n", std::nullopt};
    // The place at the head comes from the first app frame, 12:14. The three Row entries in a run
    // become one with a count, innermost first.
    EXPECT_EQ(fault::describe(error, {"Row", "Row", "Row", "List", "App"}, *app.modules, std::nullopt),
              "app.tsx:12:14: TypeError: x is undefined\n"
              "    at Row (app.tsx:12:14)\n"
              "    at List (app.tsx:3:1)\n"
              "    while rendering <Row> \u00D73 in <List> in <App>");
    EXPECT_EQ(fault::reported(error, *app.modules, std::nullopt), (fault::Reported{Place{"app.tsx", 12, 14}, std::nullopt}));
}

TEST(Fault, FoldsComponentRunsAndShowsAtMostEight) {
    auto app = compiled_app();
    // With no name, the text starts at the message, without a colon before it.
    ScriptError error{"", "broken", "", std::nullopt};
    // Only neighbours are folded: the three Cells become one entry, while the second Row stays
    // apart because Table lies between.
    EXPECT_EQ(fault::describe(error, {"Cell", "Cell", "Cell", "Row", "Table", "Row"}, *app.modules, std::nullopt),
              "broken\n    while rendering <Cell> \u00D73 in <Row> in <Table> in <Row>");
    EXPECT_EQ(fault::describe(error, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, *app.modules, std::nullopt),
              "broken\n    while rendering <A> in <B> in <C> in <D> in <E> in <F> in <G> in <H>");
}

TEST(Fault, FallsBackToTheKnownPlaceAndKeepsTheEngineKind) {
    auto app = compiled_app();
    // The only frame belongs to the runtime, so no place can come from the stack and the given one
    // is used.
    ScriptError failed_import{"SyntaxError", "lib/x.ts could not be read", "    at <eval> (zorv:runtime:3)\n", std::nullopt};
    Place where{"lib/x.ts", 3, 5};
    EXPECT_EQ(fault::describe(failed_import, {}, *app.modules, where), "lib/x.ts:3:5: SyntaxError: lib/x.ts could not be read");
    EXPECT_EQ(fault::reported(failed_import, *app.modules, where).at, where);
    // An engine error has neither an app frame nor a known place here, so no position is written,
    // but its kind is still reported.
    auto engine = ScriptError::engine("the render frame went missing");
    EXPECT_EQ(fault::describe(engine, {}, *app.modules, std::nullopt), "Error: the render frame went missing");
    EXPECT_EQ(fault::reported(engine, *app.modules, std::nullopt), (fault::Reported{std::nullopt, FaultKind::Engine}));
}

}
