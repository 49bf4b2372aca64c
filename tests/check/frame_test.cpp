/*
 * Checks how a page frame is judged: whether some path through the function returns the page it is
 * given, and whether it draws a Page itself. judged feeds one source to frame_problems and
 * shortens the two known messages to F1 and F2 with their positions, which keeps the tables
 * readable. The tests go from paths inside one function, to finding the function by name or as the
 * default export, to frames reached through definePages, where problems is called over several
 * sources. An empty list means either a good frame or nothing to judge.
 */
#include "check/pages.h"
#include "check/pages/frame.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check::pages {
namespace {

std::string const kit = "import { Box, Page } from \"zorv\";\n";

// "F1" for a frame that never places the page, "F2@line:column" for a Page inside it.
std::vector<std::string> judged(std::string const& body, FrameFunction const& which = FrameNamed{"F"}) {
    auto source = files::Source::make("frame.tsx", kit + body);
    std::vector<std::string> out;
    // The two messages are matched by their opening words, so the rest of their wording may change
    // freely. Anything else goes into the list in full, so an unexpected problem shows up in the
    // comparison instead of vanishing.
    for (auto const& d : frame_problems(*check_test::frontend(), source, which)) {
        if (d.message.starts_with("The frame never places the page shown"))
            out.push_back("F1@" + std::to_string(d.line) + ":" + std::to_string(d.column));
        else if (d.message.starts_with("A frame draws no Page"))
            out.push_back("F2@" + std::to_string(d.line) + ":" + std::to_string(d.column));
        else
            out.push_back(d.message);
    }
    return out;
}

using List = std::vector<std::string>;

// A frame is reported when no path it can take returns the page, so one possible path is enough.
// In "if (loading) return <Spinner />; return shown.children;" the first return loses the page,
// the second places it, and nothing is reported.
TEST(FrameCheck, WhetherAPathPlacesThePage) {
    struct Case {
        // The function is called F because that is the name judged looks for by default.
        std::string body;
        List want;
    };
    std::vector<Case> const cases = {
        {"function F(shown) { return <Box direction=\"row\" height=\"fill\"><Sidebar />{shown.children}</Box>; }", {}},
        {"const F = ({ children }) => <Box direction=\"row\"><Sidebar />{children}</Box>;", {}},
        {"const F = (shown) => shown.pageWith({ tab: 1 });", {}},
        {"function F({ pageWith: pw }) { return pw({}); }", {}},
        {"function F(shown) { return <Box><Sidebar /></Box>; }", {"F1@2:1"}},
        {"function F(shown) { if (loading) return <Spinner />; return shown.children; }", {}},
        {"function F(shown) { return false && shown.children; }", {"F1@2:1"}},
        {"function F(shown) { return ready && shown.children; }", {}},
        {"function F(shown) { let p = shown.children; p = null; return p; }", {"F1@2:1"}},
        {"function F(shown) { let p; if (ready) p = shown.children; return p; }", {}},
        {"function F(shown) { throw new Error(\"x\"); }", {"F1@2:1"}},
        {"function F(shown) { return shown[\"children\"]; }", {}},
        {"function F(shown) { return (shown as any).children!; }", {}},
        {"function F(shown) { return [<Sidebar />, shown.children]; }", {}},
        {"function F(shown) { return 0 ? shown.children : null; }", {"F1@2:1"}},
        {"function F(shown) { return \"\" || shown.children; }", {}},
        {"function F(shown) { return undefined ?? shown.children; }", {}},
        {"function F(shown) { return <Box>{null}</Box> ?? shown.children; }", {"F1@2:1"}},
        {"function F(shown) { return (log(), shown.children); }", {}},
        {"function F(shown) { return <Slot children={shown.children} />; }", {}},
        {"function F(shown) { return <Slot children=\"x\" />; }", {"F1@2:1"}},
        {"function F(shown) { const s = shown; const { children: c = null } = s; return <>{c}</>; }", {}},
        {"function F(shown) { const pw = shown.pageWith; return pw({ a: 1 }); }", {}},
        {"function F(shown) { let p = shown.children; p += 1; return p; }", {"F1@2:1"}},
        {"function F(shown) { let p = null; p ||= shown.children; return p; }", {}},
        {"function F(shown) { let s = other; s = shown; return s.children; }", {}},
        {"function F(shown) { let p; ready ? (p = shown.children) : 0; return p; }", {}},
        {"function F(shown) { while (false) { return shown.children; } return null; }", {"F1@2:1"}},
        {"function F(shown) { for (const x of xs) { return shown.children; } return null; }", {}},
        {"function F(shown) { do { return shown.children; } while (x); }", {}},
        {"function F(shown) { switch (k) { case 1: return null; case 2: return null; } return shown.children; }", {}},
        {"function F(shown) { switch (k) { case 1: return null; default: return null; } return shown.children; }", {"F1@2:1"}},
        {"function F(shown) { try { return risky(); } catch { return null; } finally { log(); } }", {"F1@2:1"}},
        {"function F(shown) { let p; try { p = shown.children; } catch { p = null; } return p; }", {}},
        {"function F(shown) { try { fail(); } finally { return shown.children; } }", {}},
        {"function F(shown) { outer: { return shown.children; } }", {}},
        {"function F(shown) { if (!true) return shown.children; return null; }", {"F1@2:1"}},
        {"function F(shown) { if (`x`) return shown.children; return null; }", {}},
        {"function F(shown) { }", {"F1@2:1"}},
        {"function F() { return null; }", {"F1@2:1"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(judged(c.body), c.want) << c.body;
}

TEST(FrameCheck, APageInsideTheFrameAndFindingTheFunction) {
    // Both problems are reported for one function, F2 first, though its position comes later in
    // the text: the list is not sorted by position.
    EXPECT_EQ(judged("function F(shown) { return <Box><Page title=\"x\" /></Box>; }"), (List{"F2@2:33", "F1@2:1"}));
    // A Page drawn by a neighbouring function is not held against F.
    EXPECT_EQ(judged("function Other() { return <Page title=\"x\" />; }\nfunction F(s) { return s.children; }"), List{});
    // The import's alias is followed, so P counts as Page. Since s.children still sits inside it,
    // the page is placed and there is no F1.
    EXPECT_EQ(judged("import { Page as P } from \"zorv\";\nfunction F(s) { return <P>{s.children}</P>; }"), List{"F2@3:24"});
    // Found by an export list, as the default export and in place.
    EXPECT_EQ(judged("function Frame(s) { return null; }\nexport { Frame as Workspace };", FrameNamed{"Workspace"}), List{"F1@2:1"});
    EXPECT_EQ(judged("export default function Frame(s) { return null; }", FrameDefault{}), List{"F1@2:1"});
    EXPECT_EQ(judged("function Frame(s) { return null; }\nexport { Frame as default };", FrameDefault{}), List{"F1@2:1"});
    // The first default export is a call and leads to no function; the name Frame does. The
    // problem lands on the arrow itself, after the 14 characters of "const Frame = ".
    EXPECT_EQ(judged("export default helper();\nconst Frame = (s) => null;\nexport default Frame;", FrameDefault{}), List{"F1@3:15"});
    // Wrapping parentheses are looked through: the outer one is at column 16, the arrow starts at
    // 17.
    EXPECT_EQ(judged("export default ((s) => null);", FrameDefault{}), List{"F1@2:17"});
    // Nothing to judge: a syntax error, a class, a constant holding no function.
    EXPECT_EQ(judged("function F(shown) { return <Box>; }"), List{});
    EXPECT_EQ(judged("class F { render() { return null; } }"), List{});
    EXPECT_EQ(judged("const F = 3;"), List{});
    EXPECT_EQ(judged("export default class Frame {}", FrameDefault{}), List{});
}

TEST(FrameCheck, PageDeclarationsCheckTheirFrame) {
    auto& fe = *check_test::frontend();
    std::string const head = "import { definePages, Box } from \"zorv\";\nfunction Home() { return <Box />; }\n";
    auto problems_of = [&](std::string app, std::vector<files::Source> more = {}) {
        // more is the lambda's own copy, so putting app.tsx at its front leaves the caller's
        // sources alone.
        more.insert(more.begin(), files::Source::make("app.tsx", head + app));
        std::vector<std::string> out;
        for (auto const& d : problems(fe, more, "notes", {}, {}))
            out.push_back(d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column));
        return out;
    };
    EXPECT_EQ(problems_of("export default definePages({ home: Home }, { frame: ((shown) => shown.children) });"), List{});
    EXPECT_EQ(problems_of("export default definePages({ home: Home }, { frame: ((shown) => null) });"), List{"app.tsx:3:54"});
    EXPECT_EQ(problems_of("function W(s) { return null; }\nexport default definePages({ home: Home }, { frame: W });"), List{"app.tsx:3:1"});
    // "./frame" must find the folder's index.tsx, and the problem must be placed in that file,
    // where the function stands, not in app.tsx.
    auto frame = files::Source::make("frame/index.tsx", "export default function Frame(s) { return null; }");
    EXPECT_EQ(problems_of("import Frame from \"./frame\";\nexport default definePages({ home: Home }, { frame: Frame });", {frame}),
              List{"frame/index.tsx:1:1"});
    // Two renamings in a row: S in app.tsx is Side in frame.ts, and that one returns the page.
    auto named = files::Source::make("frame.ts", "export const Side = (s) => s.children;");
    EXPECT_EQ(problems_of("import { Side as S } from \"./frame\";\nexport default definePages({ home: Home }, { frame: S });", {named}),
              List{});
    // The source passed along holds a frame that returns null, yet nothing is reported: "../frame"
    // leaves the folder and must not be matched to frame/index.tsx.
    EXPECT_EQ(problems_of("import F from \"../frame\";\nexport default definePages({ home: Home }, { frame: F });", {frame}), List{});
}

// Guards the walk through nested expressions against running out of stack, with 600 conditionals
// inside one another.
TEST(FrameCheck, DeepNestingIsNoProblemAndNoCrash) {
    std::string deep = "function F(shown) { return ";
    for (int i = 0; i < 600; ++i)
        deep += "(a ? ";
    deep += "shown.children";
    // Has to match the count of the loop above. Unbalanced parentheses would be a syntax error,
    // which also gives an empty list, and the test would pass without judging the nesting.
    for (int i = 0; i < 600; ++i)
        deep += " : b)";
    deep += "; }";
    EXPECT_EQ(judged(deep), List{});
}

}
}
