/*
 * Checks how definePages is read from app.tsx and how links are held against what it declares.
 * declared gives the pages, the frame and any problems of one source text; problems takes a whole
 * set of sources and also checks navigate and openApp calls in them. The first two tests cover the
 * declaration, good and bad, and the last one the links.
 */
#include "check/check.h"
#include "check/pages.h"
#include "engine.h"

#include <gtest/gtest.h>

namespace zorv_check::pages {
namespace {

std::string const head = "import { definePages, navigate, openApp, Box } from \"zorv\";\nfunction Home() { return <Box />; }\nfunction Doc() { return <Box />; }\n";

TEST(Pages, ReadsTheDeclaration) {
    auto& fe = *check_test::frontend();
    // The question mark in "string?" makes tab optional, and pages and params keep the order they
    // are written in: home is pages[0], tab is params[1].
    auto d = declared(fe, head + "export default definePages({ home: Home, doc: { page: Doc, params: { id: \"number\", tab: \"string?\" } } });");
    EXPECT_TRUE(d.problems.empty());
    ASSERT_TRUE(d.pages);
    ASSERT_EQ(d.pages->pages.size(), 2u);
    EXPECT_EQ(d.pages->pages[0].name, "home");
    ASSERT_EQ(d.pages->pages[1].params.size(), 2u);
    EXPECT_TRUE(d.pages->pages[1].params[1].optional);
    // The call is recognised by what dp was imported as, not by its spelling.
    auto renamed = declared(fe, "import { definePages as dp } from \"zorv\";\nconst Home = () => null;\nexport default dp({ home: Home });");
    ASSERT_TRUE(renamed.pages);
    // A type import brings no value, so the call is not taken for the kit's definePages and no
    // pages are read, even though the name matches.
    EXPECT_FALSE(declared(fe, "import type { definePages } from \"zorv\";\nexport default definePages({ home: 1 });").pages);
    auto framed = declared(fe, head + "import Frame from \"./frame\";\nexport default definePages({ home: Home }, { frame: Frame });");
    ASSERT_TRUE(framed.frame);
    // The frame is kept as a reference to the import's default; the file it comes from is not part
    // of this call.
    EXPECT_TRUE(std::holds_alternative<ImportedDefault>(*framed.frame));
    EXPECT_FALSE(declared(fe, head + "export default definePages({ home: Home }, { frame: null }, 3);").frame);
}

TEST(Pages, DeclarationProblems) {
    auto& fe = *check_test::frontend();
    struct Case {
        std::string tail;
        std::string want_start;
    };
    std::vector<Case> const cases = {
        {"export default definePages({ home: \"home\" });", "The page \"home\" is a component, or { page, params } when it needs params: "},
        {"export default definePages({ doc: { params: {} } });", "The page \"doc\" names its component as page: "},
        {"export default definePages({ doc: { page: Doc, params: { id: 5 } } });", "The page \"doc\" gives id its kind as text: "},
        {"export default definePages({ home: Home }, { frame: Home, theme: \"x\" });", "definePages takes { frame } after the pages and nothing else: "},
        {"export default definePages({ home: Home });\nconst again = definePages({ doc: Doc });", "definePages(\xE2\x80\xA6) declares the app's pages as the default export of app.tsx"},
    };
    for (auto const& c : cases) {
        auto d = declared(fe, head + c.tail);
        // Exactly one problem each, so one mistake must not set off a second message.
        ASSERT_EQ(d.problems.size(), 1u) << c.tail;
        EXPECT_TRUE(d.problems[0].second.starts_with(c.want_start)) << d.problems[0].second;
    }
    // A stray second call is reported, but the proper default export is still read, so links can
    // be checked against it.
    EXPECT_TRUE(declared(fe, head + "export default definePages({ home: Home });\nconst again = definePages({ doc: Doc });").pages);
}

TEST(Pages, LinksBetweenPagesAndApps) {
    auto& fe = *check_test::frontend();
    std::string const app = head + "export default definePages({ home: Home, doc: { page: Doc, params: { id: \"number\" } } });\n";
    auto problems_of = [&](std::string links) {
        std::vector<files::Source> sources = {files::Source::make("app.tsx", app), files::Source::make("links.tsx", "import { navigate, openApp } from \"zorv\";\nexport function go() {\n" + links + "\n}")};
        // Stays empty, so clocks counts as an app that declares no pages. The app's own pages come
        // from its sources instead, which is why openApp("notes", "home") passes.
        std::map<std::string, AppPages> space;
        std::vector<std::string> out;
        for (auto const& d : problems(fe, sources, "notes", {"clocks", "notes"}, space))
            out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
        return out;
    };
    EXPECT_TRUE(problems_of("navigate(\"doc\", { id: 3 }); openApp(\"notes\", \"home\");").empty());
    // The text "3" does not fit the kind number, and the problem points at the params object at
    // column 17. An unknown page is reported at its name instead, at column 10.
    auto wrong = problems_of("navigate(\"doc\", { id: \"3\" });");
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_TRUE(wrong[0].starts_with("3:17 navigate(\"doc\") can't move there: ")) << wrong[0];
    auto missing = problems_of("navigate(\"missing\");");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(missing[0].starts_with("3:10 navigate(\"missing\") can't move there: ")) << missing[0];
    // mail is not among the app names handed to problems, while clocks and notes are.
    EXPECT_EQ(problems_of("openApp(\"mail\");"), std::vector<std::string>{
        "3:9 openApp(\"mail\") opens an app this app names in \"uses\": add \"mail\" to \"uses\" in app.json."});
    EXPECT_EQ(problems_of("openApp(\"clocks\", \"list\");"), std::vector<std::string>{
        "3:19 openApp(\"clocks\", \"list\") opens a page clocks declares, and it declares none: openApp(\"clocks\") opens it where the person left it."});
}

}
}
