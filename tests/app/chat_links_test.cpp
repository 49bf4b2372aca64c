/*
 * Tests how the zorv: links in a message are sorted into good ones and ones with a problem. A
 * lookup made of two lambdas plays a space with two apps, one of which declares pages. One text
 * with ten links goes through the check, and both resulting lists are compared in the order of the
 * text.
 */
#include "app/chat_loop/links.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

namespace links = zorv_mac::chat_loop::links;
namespace pages = zorv_core::pages;

links::Lookup tracker_space() {
    links::Lookup space;
    space.has_app = [](std::string const& app) { return app == "tracker" || app == "notes"; };
    // "notes" is a known app without declared pages, so a link to the app itself is good while
    // "tracker" links are held to the declaration.
    space.pages = [](std::string const& app) -> std::optional<pages::AppPages> {
        if (app != "tracker")
            return std::nullopt;
        // "list" takes no params; "issue" needs a number `id` and may have a string `tag`, the
        // question mark making it optional.
        auto declared = zorv_core::json::parse(R"({"list":null,"issue":{"id":"number","tag":"string?"}})");
        return *pages::AppPages::declared(*declared);
    };
    return space;
}

TEST(ChatLinks, GoodLinksOnceAndBadOnesWithTheirProblem) {
    // "Again" differs from "Open" only by a trailing `&`, which adds no param, so both are the
    // same link and the first title is kept.
    auto checked = links::checked(
        "See [Open](zorv:tracker/issue?id=7) and [Again](zorv:tracker/issue?id=7&) and [Notes](zorv:notes) and "
        "[Gone](zorv:ghost/x) and [No app](zorv:/issue) and [Loose](zorv:notes?x=1) and [Nope](zorv:tracker/board) and "
        "[Extra](zorv:tracker/issue?id=1&who=me) and [Word](zorv:tracker/issue?id=seven) and [Lack](zorv:tracker/issue)",
        tracker_space());
    ASSERT_EQ(checked.good.size(), 2u);
    EXPECT_EQ(checked.good[0].title, "Open");
    EXPECT_EQ(checked.good[0].link.app, "tracker");
    EXPECT_EQ(checked.good[0].link.page, "issue");
    ASSERT_NE(checked.good[0].link.params.find("id"), nullptr);
    // The text "7" has become a number because the page declares `id` as one.
    EXPECT_EQ(*checked.good[0].link.params.find("id"), zorv_core::json::Value(7));
    EXPECT_EQ(checked.good[1].link.app, "notes");
    EXPECT_FALSE(checked.good[1].link.page);

    std::vector<std::string> problems;
    for (auto const& bad : checked.bad)
        problems.push_back(bad.problem);
    // Ten links less two good ones and one repeat leave seven.
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_EQ(problems[0], "there is no app \"ghost\" in this space");
    EXPECT_EQ(problems[1], "\"zorv:/issue\" names no app: write zorv:app/page, as zorv:tracker/issue?id=12");
    EXPECT_EQ(problems[2], "\"zorv:notes?x=1\" gives params without a page: write zorv:notes/page?param=value");
    EXPECT_NE(problems[3].find("there is no page \"board\""), std::string::npos);
    // `rfind` from position 0 tests for a prefix, so the rest of the sentence may change freely.
    EXPECT_EQ(problems[4].rfind("the page \"issue\" takes no param who: ", 0), 0u) << problems[4];
    EXPECT_EQ(problems[5], "the page \"issue\" takes id as a number, not \"seven\"");
    EXPECT_NE(problems[6].find("needs"), std::string::npos) << problems[6];
    // "ghost" is not in the space, so no app is given; the missing page "board" is in a real app,
    // which is named.
    EXPECT_FALSE(checked.bad[0].app);
    EXPECT_EQ(checked.bad[3].app, "tracker");
}

}
