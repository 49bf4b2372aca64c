/*
 * Tests an app's page history, first on the Pages state alone and then through a running app.
 * Pages are declared once the app is known, navigate adds to the history, and shown turns the
 * current state into an op for the view. Both take_moved and shown report a change once, so the
 * order of the checks matters.
 */
#include "runtime/app_pages.h"

#include "core/json/read.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
namespace json = zorv_core::json;
namespace pages = zorv_core::pages;
namespace tree = zorv_core::tree;

json::Value parsed(char const* text) { return *json::parse(text); }

// A link that comes before the declaration opens once the pages are declared.
TEST(AppPages, ALinkBeforeTheDeclarationOpensWithIt) {
    // Nothing is declared yet, so the link can only be held; declare then opens it.
    auto state = app_pages::Pages::starting_at(std::nullopt, pages::PageLink{"board", "issue", json::Object{}.add("id", 4)});
    auto shown = state.declare(parsed(R"({"issues":null,"issue":{"id":"number"}})"), false);
    ASSERT_TRUE(shown.has_value()) << shown.error();
    // The key joins the number 1, the page's name and its params as compact JSON.
    EXPECT_EQ(json::compact(*shown), R"({"page":"issue","params":{"id":4},"key":"1/issue/{\"id\":4}"})");
    auto op = state.shown("Issue 4");
    ASSERT_TRUE(op.has_value());
    // The linked page sits at index 1, above the first declared page, "issues".
    EXPECT_EQ(op->at, 1u);
    EXPECT_EQ(op->first, "issues");
    EXPECT_EQ(op->entries[1].title, "Issue 4");
    EXPECT_FALSE(state.shown("Issue 4").has_value());  // nothing new to tell
}

TEST(AppPages, NavigateAndItsRefusals) {
    auto state = app_pages::Pages::starting_at(std::nullopt, std::nullopt);
    // The refusal names the page asked for in its suggested declaration, so the text depends on
    // the argument.
    auto undeclared = state.navigate("issue", {}, false);
    ASSERT_FALSE(undeclared.has_value());
    EXPECT_EQ(undeclared.error(), "navigate(\"issue\") moves between the app's pages, and it declares none: "
                                  "make the default export of app.tsx definePages({ issue: … })");
    ASSERT_TRUE(state.declare(parsed(R"({"issues":null,"issue":{"id":"number"}})"), false));
    // Succeeds, since "issues" is declared first and is already the page shown.
    EXPECT_TRUE(state.navigate("issues", {}, false));
    EXPECT_FALSE(state.take_moved());  // the page already shown: the history stays
    EXPECT_TRUE(state.navigate("issue", json::Object{}.add("id", 2), false));
    EXPECT_TRUE(state.take_moved());
    auto refused = state.navigate("nowhere", {}, false);
    ASSERT_FALSE(refused.has_value());
    // rfind from position 0 tests only the start of the text; the reason after the colon is left
    // open.
    EXPECT_EQ(refused.error().rfind("navigate(\"nowhere\") can't move there: ", 0), 0u) << refused.error();
}

// An app with pages: the first is drawn, navigate moves to the second, a page step goes back.
TEST(AppPages, AnAppMovesBetweenItsPages) {
    zorv_runtime_tests::TestApp app(R"(import { Button, Page, Text, definePages, navigate } from "zorv";
const Home = () => <Page title="Home"><Button label="open" onPress={() => navigate("issue", { id: 7 })} /></Page>;
const Issue = ({ id }) => <Page title={"Issue " + id}><Text>{String(id)}</Text></Page>;
export default definePages({ home: Home, issue: { page: Issue, params: { id: "number" } } });)");
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(), R"(page{"title":"Home"}[button{"label":"open","onPress":true}[]])");
    app.press(*app.mirror().find(tree::Kind::Button, "label", "open"));
    // Taken raw, not fed to the mirror, so that the ops themselves can be read.
    auto batches = app.batches();
    ASSERT_EQ(batches.size(), 1u);
    // The pages op is expected as the last one of the batch.
    auto const* shown = tree::boxed_if<tree::op::Pages>(batches[0].back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->at, 1u);
    EXPECT_EQ(shown->entries[1].title, "Issue 7");
    // A step of -1 leads from index 1 back to index 0.
    app.send(app::command::Event{tree::UiEvent{0, tree::EventName::PageStep, json::Value(std::int64_t{-1})}});
    auto back = app.batches();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::get<tree::Boxed<tree::op::Pages>>(back[0].back())->at, 0u);
    EXPECT_TRUE(app.faults().empty());
}

}
