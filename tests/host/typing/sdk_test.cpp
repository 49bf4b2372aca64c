// The app programming interface declarations, checked by the real TypeScript in the
// worker's engine together with a small app that uses them.
#include "host/typing/sdk.h"

#include "core/keys.h"
#include "core/tree.h"
#include "host/typing/brief.h"
#include "host/typing/config.h"
#include "host/typing/serve.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::typing;

TEST(ZorvTypings, DeclareEveryKitComponentTheRuntimeOffers) {
    auto text = sdk::zorv_typings();
    for (auto name : zorv_core::tree::kind_names) {
        if (name == "Part")
            continue;  // the layout's own, never offered by "zorv"
        EXPECT_NE(text.find("  export function " + std::string(name) + "(props: "), std::string::npos) << name;
    }
}

TEST(ZorvTypings, TheChartsAnimatePropSaysWhatItSwitches) {
    auto text = sdk::zorv_typings();
    auto const chart = text.find("export interface ChartProps");
    ASSERT_NE(chart, std::string::npos);
    EXPECT_NE(text.find("    /** Bars grow and lines draw in when the chart appears, and new data glides from the old; default true. "
                        "false draws the data at once. */\n    animate?: boolean;",
                        chart),
              std::string::npos);
}

TEST(ZorvTypings, FillsBothPlaceholders) {
    auto text = sdk::zorv_typings();
    EXPECT_EQ(text.find("@ICON_NAMES@"), std::string::npos);
    EXPECT_EQ(text.find("@APP_COLORS@"), std::string::npos);
    EXPECT_NE(text.find("export type AppColor =\n    | \"orange\"\n    | \"violet\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n    | \"external\"\n    | \"copy\";\n"), std::string::npos);
    std::string_view const two[] = {"a", "b-c"};
    EXPECT_EQ(sdk::string_union(two), "\n    | \"a\"\n    | \"b-c\"");
}

// The quoted texts of `text` between `from` and the next `to`.
std::vector<std::string> quoted_between(std::string_view text, std::string_view from, std::string_view to) {
    auto const start = text.find(from);
    if (start == std::string_view::npos)
        return {};
    auto const part = text.substr(start, text.find(to, start) - start);
    std::vector<std::string> out;
    for (auto open = part.find('"'); open != std::string_view::npos; open = part.find('"', open + 1)) {
        auto const close = part.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        out.emplace_back(part.substr(open + 1, close - open - 1));
        open = close;
    }
    return out;
}

// The shortcut texts the typings and the app brief give as examples are ones the app view
// reads: a text the reader refuses never fires.
TEST(ZorvTypings, ShortcutExamplesAreReadByTheShortcutReader) {
    auto const typings = sdk::zorv_typings();
    auto const brief = brief::brief();
    std::vector<std::string> examples;
    for (auto const& found : {quoted_between(typings, "export interface ShortcutProps", "}"),
                              quoted_between(typings, "export interface MenuItem", "}"),
                              quoted_between(brief, "a `Shortcut`", "\n")}) {
        EXPECT_FALSE(found.empty());
        examples.insert(examples.end(), found.begin(), found.end());
    }
    for (auto const& example : examples)
        EXPECT_TRUE(zorv_core::keys::Shortcut::parse(example).has_value()) << example;
}

std::vector<zorv_check::Diagnostic> check(std::vector<zorv_check::files::Source> files) {
    files.push_back({".zorv/tsconfig.json", std::string(tsconfig_json)});
    files.push_back({".zorv/zorv.d.ts", sdk::zorv_typings()});
    auto text = answer_request(encode_request(Request{std::move(files)}));
    EXPECT_TRUE(text) << text.error().to_string();
    auto response = decode_response(text ? *text : "");
    return response ? response->diagnostics : std::vector<zorv_check::Diagnostic>{{"", "no answer"}};
}

TEST(ZorvTypings, TypeCheckOnTheirOwn) { EXPECT_EQ(check({}), std::vector<zorv_check::Diagnostic>{}); }

// copy and print hand their work to the window and give nothing back: a `.then` on what
// they return would throw when the app runs, so the checker refuses it.
TEST(ZorvTypings, TheClipboardAndPrintingGiveNothingToAwait) {
    auto found = check({{"app.tsx", "import { Button, copy, print } from \"zorv\";\n"
                                    "export default function App() {\n"
                                    "  return <Button label=\"Copy\" onPress={() => { copy(\"x\").then(() => print({ title: \"x\", markdown: \"x\" })); }} />;\n"
                                    "}\n"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].message.find("Property 'then' does not exist on type 'void'"), std::string::npos) << found[0].message;
}

TEST(ZorvTypings, RefuseHtmlElementsAndPixelSpacing) {
    auto found = check({{"app.tsx", "import { Box } from \"zorv\";\n"
                                    "export default function App() {\n"
                                    "  return <Box gap={13}><div /></Box>;\n"
                                    "}\n"}});
    ASSERT_GE(found.size(), 2u);  // the checker adds that "div" is no component
    EXPECT_NE(found[0].message.find("is not assignable to type 'Step"), std::string::npos) << found[0].message;
    EXPECT_NE(found[1].message.find("'div' does not exist on type 'JSX.IntrinsicElements'"), std::string::npos)
        << found[1].message;
}


// The values the typings let through are the ones the app view reads: motion timings in
// milliseconds, "forever" repeats, shadows on or off (and lifted in motion), and sizes of
// px, "fill" or "auto"; what the view would drop is refused before the app runs.
TEST(ZorvTypings, TakeTheLookAndMotionValuesTheAppViewReads) {
    auto const app = [](std::string_view body) {
        return std::vector<zorv_check::files::Source>{
            {"app.tsx", "import { Box, Icon, Image, Badge, Chart, Progress, Zoom, Canvas, Table } from \"zorv\";\n"
                        "export default function App() {\n  return (\n" +
                            std::string(body) + "\n  );\n}\n"}};
    };
    auto const read = check(app(
        "    <Box shadow width=\"auto\" height=\"fill\" stagger={50}\n"
        "      animate={{ x: 10, shadow: \"lifted\", transition: { type: \"tween\", duration: 300, delay: 100,\n"
        "        repeat: \"forever\", repeatType: \"reverse\", ease: { steps: 4, position: \"start\" } } }}\n"
        "      drag lift={{ shadow: \"lifted\", scale: 1.04 }}>\n"
        "      <Badge tone=\"app\" label=\"New\" />\n"
        "      <Zoom view=\"fit\" onView={(shown) => console.log(shown.width, shown.zoom)}><Box /></Zoom>\n"
        "      <Zoom view={{ x: 0, y: 0, width: 400, height: 300 }}><Box /></Zoom>\n"
        "      <Canvas shapes={[]} view=\"fit\" />\n"
        "      <Box onPointerDown={(p) => { if (p.button === \"right\" || p.button === \"left\") console.log(p.x); }} />\n"
        "      <Table columns={[{ key: \"a\", label: \"A\" }]} rows={[{ a: 1, b: \"x\", c: true, d: null }]} />\n"
        "    </Box>"));
    for (auto const& d : read)
        ADD_FAILURE() << d.line << ":" << d.column << " " << d.message;
    for (std::string_view dropped : {
             "<Box shadow=\"md\" />",
             "<Box width=\"50%\" />",
             "<Box width=\"hug\" />",
             "<Box animate={{ shadow: \"lg\" }} />",
             "<Box animate={{ x: 1, transition: { type: \"tween\", repeatType: \"mirror\" } }} />",
             "<Icon name=\"plus\" color=\"teal\" />",
             "<Badge tone=\"teal\" label=\"x\" />",
             "<Image src=\"a.png\" fit=\"fill\" />",
             "<Progress value={null} />",
             "<Zoom view={{ x: 0, y: 0, zoom: 2 }} />",
             "<Table columns={[{ key: \"a\", label: \"A\" }]} rows={[{ a: <Badge label=\"x\" /> }]} />",
             "<Chart labels={[\"a\"]} series={[{ name: \"s\", values: [1], color: \"teal\" }]} />",
         }) {
        EXPECT_FALSE(check(app("    " + std::string(dropped))).empty()) << dropped;
    }
    auto const typings = sdk::zorv_typings();
    for (std::string_view timing : {"/** Milliseconds before it starts. */\n    delay?: number;",
                                    "/** Milliseconds. */\n    duration?: number;",
                                    "/** Milliseconds between the children's motions. */\n    stagger?: number;"})
        EXPECT_NE(typings.find(timing), std::string::npos) << timing;
}

}
