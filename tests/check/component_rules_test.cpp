/*
 * Parses small pieces of TSX behind a shared import line and compares the problems that the
 * component rules report with expected positions and message starts. The found helper turns byte
 * offsets into line and column, so both tests can state their expectations as plain strings.
 */
#include "check/component_rules.h"
#include "check/diagnostic.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check::component_rules {
namespace {

std::string const head = "import { Box, Canvas, Video, Tabs, Tab, Text, Popover, Button, Chart, Shortcut, openLink, Motion, Swatch, ColorPicker } from \"zorv\";\n";

// The problems of one file as "line:column message-start".
std::vector<std::string> found(std::string const& body, std::size_t keep = 40) {
    // The rules get offsets into this joined text, so positions must be worked out from it too,
    // not from the body alone.
    auto text = head + body;
    auto tree = check_test::frontend()->tree(text, true);
    // A body that doesn't parse fails here, so a mistake in a case isn't taken for a rule that
    // stayed silent.
    EXPECT_TRUE(tree && !(*tree)->has_errors()) << body;
    std::vector<std::string> out;
    if (!tree)
        return out;
    for (auto const& [offset, message] : problems(**tree, text)) {
        auto at = diagnostic::line_and_column(text, offset);
        // The cut applies to the message alone; the position before it is kept whole.
        out.push_back(std::to_string(at.line) + ":" + std::to_string(at.column) + " " + message.substr(0, keep));
    }
    return out;
}

TEST(ComponentRules, Table) {
    struct Case {
        std::string body;
        // Starts of the expected problems, in the order they are reported; an empty list means the
        // body must pass.
        std::vector<std::string> want;
    };
    // Columns can be counted by hand: "export const a = " is 17 characters, so the element after
    // it starts at column 18, and in `<Box bg="#ffffff" />` the value's opening quote is at 26.
    // Many cases come in pairs, where a small change, such as a spread or an added `playing`,
    // makes the problem go away.
    std::vector<Case> const cases = {
        {"export const a = <Canvas><Box /></Canvas>;", {"2:18 Canvas draws only the shapes it is g"}},
        {"export const a = <Canvas>{/* note */}  </Canvas>;", {}},
        {"export const a = <Canvas ink={[]} />;", {"2:18 A Canvas with ink needs onStroke: tal"}},
        {"export const a = <Canvas ink={[]} {...p} />;", {}},
        {"export const a = <Box animate={{ scale: 2, x: 1 }} lift={{ scale: 1.04, rotate: 3 }} />;",
         {"2:34 tallowin can't scale or turn a box in", "2:73 tallowin can't scale or turn a box in"}},
        {"export const a = { scale: 2 };\nm.start({ rotate: 1 });", {"3:11 tallowin can't scale or turn a box in"}},
        {"export const a = <Box animate={{ x: 1, repeat: Infinity }} />;", {"2:48 repeat: Infinity can't reach tallowi"}},
        {"export const a = <Video src={s} controls={false} />;", {"2:18 <Video> with controls={false} draws n"}},
        {"export const a = <Video src={s} controls={false} playing={p} />;", {}},
        {"export const a = <Tabs>hi<Box /><><Tab label=\"x\" /></></Tabs>;",
         {"2:24 Text can't go directly in <Tabs>: put", "2:26 <Box> can't go directly in <Tabs>: Tabs"}},
        {"export const a = <Box><Tab label=\"x\" /></Box>;", {"2:23 <Tab> goes directly in <Tabs>, which"}},
        {"export const a = <Popover><Button /></Popover>;", {"2:18 <Popover> draws its first child wher"}},
        {"export const a = <Popover>{items}</Popover>;", {}},
        {"openLink(\"mailto:a@b.c\");\nopenLink(x);", {"2:10 "}},
        {"export const a = <Box bg=\"#ffffff\" />;", {"2:26 \"#ffffff\" can't be Box's bg: an app's"}},
        {"export const a = <Chart series={[{ color: \"#FF0000\", values: [] }]} />;", {}},
        {"export const a = <Chart series={[{ label: \"#FF0000\", values: [] }]} />;", {"2:43 \"#FF0000\" can't be the label of a Cha"}},
        {"export const a = <Box bg=\"#fffff\" />;", {}},
        // A picked colour is drawn only in the forms the app view reads.
        {"export const a = <Chart series={[{ color: \"#f00\", values: [] }]} />;",
         {"2:43 \"#f00\" can't be the color of a Chart's series: tallowin draws a picked color there only"}},
        {"export const a = <Swatch color=\"#FF000080\" />;", {"2:32 \"#FF000080\" can't be Swatch's color: tallowin draws"}},
        {"export const a = <Canvas shapes={[{ type: \"rect\", fill: \"#FF000080\", stroke: \"#abc\" }]} />;",
         {"2:78 \"#abc\" can't be the stroke of a Canvas's shapes: tallowin draws"}},
        {"export const a = <ColorPicker value=\"#abc\" swatches={[\"#ABCDEF\", \"#abcd\"]} />;",
         {"2:66 \"#abcd\" can't be ColorPicker's swatches: tallowin draws"}},
        {"export const a = <Box bg={on ? \"#fff\" : \"panel\"} />;", {"2:32 \"#fff\" can't be Box's bg: an app's own"}},
        {"export const a = <Box bg={\"#fff\" === x ? \"a\" : \"b\"} />;", {}},
    };
    for (auto const& c : cases) {
        auto got = found(c.body, 200);
        // Only the place is checked for openLink: the literal mailto address is refused at column
        // 10, right after the parenthesis, while the call with a variable on the next line gives
        // no problem.
        if (c.body.starts_with("openLink")) {
            ASSERT_EQ(got.size(), 1u) << c.body;
            EXPECT_TRUE(got[0].starts_with("2:10 ")) << got[0];
            continue;
        }
        // This has to stop the test when the counts differ, because the loop below uses the same
        // index in both lists. The message prints what was found.
        ASSERT_EQ(got.size(), c.want.size()) << c.body << "\n" << ::testing::PrintToString(got);
        // Compared by start, so a case can state as much of the message as it needs and the rest
        // may be reworded.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].starts_with(c.want[i])) << got[i] << " / " << c.want[i];
    }
}

TEST(ComponentRules, Shortcuts) {
    auto got = found("export const a = <Shortcut keys=\"cmd+q\" />;\nexport const m = [{ label: \"x\", shortcut: \"nonsense-key-\" }];", 200);
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with("2:33 The Shortcut \"cmd+q\" is tallowin's own: ")) << got[0];
    EXPECT_TRUE(got[1].starts_with("3:43 A menu item's shortcut ")) << got[1];
    // "ctrl" is the key "cmd" names here: a kept press is refused in either spelling.
    got = found("export const a = [<Shortcut keys=\"ctrl+k\" />, <Shortcut keys=\"ctrl+j\" />];\n"
                "export const m = [{ label: \"x\", shortcut: \"control+q\" }];", 200);
    // Three shortcuts are given and two are refused: "ctrl+j" passes, which shows that ctrl by
    // itself isn't the problem. "control+q" is refused like "cmd+q" above.
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with("2:34 The Shortcut \"ctrl+k\" is tallowin's own: ")) << got[0];
    EXPECT_TRUE(got[1].starts_with("3:43 A menu item's shortcut ")) << got[1];
}

}
}
