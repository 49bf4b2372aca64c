/*
 * Checks an app's declared pages, the params they take, and the history of places a user has
 * visited. A declaration in JSON becomes an AppPages, whose fit checks the params given for a page
 * and whose messages explain a refusal. A PageHistory holds a list of entries and the index of the
 * current one; push, replace and go change it and return whether they did. When the declared pages
 * change, fitted carries an old history over to them. The JSON tests cover storing a history and
 * reading it back with the position still inside the list.
 */
#include "core/pages.h"
#include "core/pages_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::pages;

namespace {

// For declarations that must be good: both the parse and the declaration are unwrapped unchecked.
// Bad ones go through declaration_error.
AppPages declared(std::string_view declaration) {
    return AppPages::declared(json::parse(declaration).value()).value();
}

// Returns "ok" for an accepted declaration, which matches no expected message, so a row that
// should be refused fails visibly.
std::string declaration_error(std::string_view declaration) {
    auto pages = AppPages::declared(json::parse(declaration).value());
    return pages ? "ok" : pages.error();
}

// Shared by the tests and built once. The order matters: "issues" comes first, so it is the page a
// new history starts at, and messages list pages and params in declared order.
AppPages const& tracker() {
    static AppPages const pages = declared(R"({"issues": null, "issue": {"id": "number", "tab": "string?"}})");
    return pages;
}

// The text must be a JSON object, since the result is dereferenced unchecked. The params are
// copied out before the parsed temporary is destroyed.
Params params(std::string_view object) { return *json::parse(object).value().object(); }

PageEntry entry(std::string page, std::string_view object = "{}", std::string title = "") {
    return PageEntry{std::move(page), params(object), std::move(title)};
}

}

TEST(AppPages, ReadsDeclarations) {
    EXPECT_EQ(declared(R"({"issues": null})").pages, (std::vector<PageSpec>{{"issues", {}}}));
    // The trailing "?" becomes the optional flag and leaves the kind: "number?" is an optional
    // Number. A param's name may begin with an underscore.
    EXPECT_EQ(declared(R"({"issue": {"id": "number?", "_x": "boolean"}})").pages,
              (std::vector<PageSpec>{{"issue", {{"id", true, ParamKind::Number}, {"_x", false, ParamKind::Boolean}}}}));
    EXPECT_EQ(tracker().pages.size(), 2u);
    EXPECT_EQ(tracker().pages[1].params[1], (Param{"tab", true, ParamKind::String}));
}

// Reading stops at the first fault in declared order. In the last row both the name "the-id" and
// the kind "nope" are wrong, but only the name is reported; in the third, "new-issue_2" passes and
// the error is about "issue".
TEST(AppPages, RefusesDeclarationsWithTheFirstProblem) {
    struct Case { std::string_view declaration; std::string_view error; };
    Case const cases[] = {
        {"{}", R"(definePages names no page: declare pages as definePages({ issues: Issues, issue: { page: Issue, params: { id: "number" } } }))"},
        {R"({"Issues": null})",
         R"("Issues" can't name a page: a page's name starts with a lowercase letter, followed by letters, digits, - or _, such as "issue" or "new-issue")"},
        {R"({"new-issue_2": null, "issue": 3})",
         R"(the page "issue" names its params as an object of kinds, as in params: { id: "number", tab: "string?" })"},
        {R"({"issue": {"id": "num"}})",
         R"(the page "issue" gives its param id the kind "num": a kind is "number", "string" or "boolean", with a ? after it when the page can do without it, as "string?")"},
        {R"({"issue": {"id": 3}})",
         R"(the page "issue" gives its param id the kind 3: a kind is "number", "string" or "boolean", with a ? after it when the page can do without it, as "string?")"},
        {R"({"issue": {"id": "number??"}})",  // only one "?" comes off
         R"(the page "issue" gives its param id the kind "number??": a kind is "number", "string" or "boolean", with a ? after it when the page can do without it, as "string?")"},
        {R"({"issue": {"1id": "number"}})",
         R"(the page "issue" has a param "1id": a param's name is a plain identifier, such as id or tab)"},
        {R"({"issue": {"the-id": "number", "x": "nope"}})",
         R"(the page "issue" has a param "the-id": a param's name is a plain identifier, such as id or tab)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(declaration_error(c.declaration), c.error);
    }
}

// The result column holds the fitted params as compact JSON or the message of the refusal. Values
// are not converted, so the string "4" is no number, and null stands for absence only where the
// param is optional.
TEST(AppPages, FitsParamsOrSaysWhy) {
    struct Case { std::string_view page; std::string_view given; std::string_view result; };
    Case const cases[] = {
        {"issue", R"({"tab": "open", "id": 4})", R"({"tab":"open","id":4})"},  // the given order
        {"issue", R"({"id": 4.5, "tab": null})", R"({"id":4.5})"},             // an optional null is dropped
        {"issue", "{}", "the page \"issue\" needs id (a number)"},
        {"issue", R"({"id": null})", "the page \"issue\" takes id as a number, not null"},
        {"issue", R"({"id": "4"})", "the page \"issue\" takes id as a number, not \"4\""},
        {"issue", R"({"id": 4, "page": 2})",
         "the page \"issue\" takes no param page: it takes id (a number) and tab (a string, which it can do without)"},
        {"issues", R"({"id": 4})", "the page \"issues\" takes no param id: it takes none"},
        {"board", "{}", "there is no page \"board\": the pages are \"issues\" and \"issue\""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.given);
        auto fit = tracker().fit(c.page, params(c.given));
        EXPECT_EQ(fit ? json::compact(*fit) : fit.error(), c.result);
    }
    // The list of pages has its own wording for no page, one page and several.
    EXPECT_EQ(AppPages{}.no_page("x"), "there is no page \"x\": the app declares no pages");
    EXPECT_EQ(declared(R"({"a": null})").no_page("x"), "there is no page \"x\": the only page is \"a\"");
    EXPECT_EQ(declared(R"({"a": null, "b": null, "c": null})").no_page("x"),
              "there is no page \"x\": the pages are \"a\", \"b\" and \"c\"");
    // The number 1 is not taken for true.
    EXPECT_EQ(declared(R"({"a": {"flag": "boolean"}})").fit("a", params(R"({"flag": 1})")).error(),
              "the page \"a\" takes flag as true or false, not 1");
}

TEST(AppPages, DescribesPagesForAgents) {
    EXPECT_EQ(tracker().described(), R"("issues" and "issue" taking id (a number) and tab (a string, which it can do without))");
    EXPECT_EQ(tracker().pages[0].takes(), "it takes none");
    std::vector<std::string> const items{"a", "b", "c"};
    // Growing prefixes of one list show the joining: commas between the earlier items and "and"
    // before the last, with an empty text for no items.
    EXPECT_EQ(listed(std::span(items).first(0)), "");
    EXPECT_EQ(listed(std::span(items).first(1)), "a");
    EXPECT_EQ(listed(std::span(items).first(2)), "a and b");
    EXPECT_EQ(listed(items), "a, b and c");
}

TEST(PageNames, FollowTheirRules) {
    EXPECT_TRUE(is_page_name("new-Issue_2"));
    // The last name starts well but holds a letter outside ASCII, which is refused like the space.
    for (auto bad : {"", "Issue", "2nd", "-x", "is sue", "issué"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(is_page_name(bad));
    }
}

TEST(ParamKind, ReadsTextsAsValues) {
    struct Case { ParamKind kind; std::string_view text; std::optional<json::Value> value; };
    // Whole numbers stay integers while they fit in 64 signed bits, and one past the limit falls
    // back to a decimal. One leading sign is accepted, a second is not, and texts that would give
    // an infinity or no number are refused.
    Case const cases[] = {
        {ParamKind::Number, "12", json::Value(12)},  // stays an integer
        {ParamKind::Number, "+12", json::Value(12)},
        {ParamKind::Number, "-0.5", json::Value(-0.5)},
        {ParamKind::Number, "-9223372036854775808", json::Value(INT64_MIN)},
        {ParamKind::Number, "9223372036854775808", json::Value(9223372036854775808.0)},  // overflows: a decimal
        {ParamKind::Number, "1e999", std::nullopt},
        {ParamKind::Number, "1e-400", json::Value(0.0)},  // finite, if too small for a double
        {ParamKind::Number, "-1e-400", json::Value(-0.0)},
        {ParamKind::Number, "+", std::nullopt},
        {ParamKind::Number, "-", std::nullopt},
        {ParamKind::Number, "+-1", std::nullopt},
        {ParamKind::Number, "inf", std::nullopt},
        {ParamKind::Number, "nan", std::nullopt},
        {ParamKind::Number, " 1", std::nullopt},
        {ParamKind::Number, "", std::nullopt},
        {ParamKind::Boolean, "true", json::Value(true)},
        {ParamKind::Boolean, "True", std::nullopt},
        {ParamKind::String, "True", json::Value("True")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto const value = read_param(c.kind, c.text);
        EXPECT_EQ(value, c.value);
        // Also compares which alternative holds the value, so 12 read as a decimal fails even if
        // the two compare as equal. Both must be present before either is dereferenced; a lone
        // refusal has already failed above.
        if (value && c.value) {
            EXPECT_EQ(value->data.index(), c.value->data.index());
        }
    }
}

TEST(PageHistory, PushDropsTheForwardEntriesAndKeepsFifty) {
    // at_first gives an optional, because an app without pages has nowhere to start.
    PageHistory history = *PageHistory::at_first(tracker());
    EXPECT_EQ(history.pages, (std::vector<PageEntry>{entry("issues")}));
    // The title is no part of what makes a place, so this push changes nothing and returns false.
    EXPECT_FALSE(history.push(entry("issues", "{}", "Issues")));  // the same place with another title
    EXPECT_TRUE(history.push(entry("issue", R"({"id": 1})")));
    EXPECT_TRUE(history.push(entry("issue", R"({"id": 2})")));
    // Goes from index 2 back to 0, leaving ids 1 and 2 ahead; the next push discards both and
    // lands at index 1.
    EXPECT_TRUE(history.go(-2));
    EXPECT_TRUE(history.push(entry("issue", R"({"id": 3})")));
    EXPECT_EQ(history.pages, (std::vector<PageEntry>{entry("issues"), entry("issue", R"({"id": 3})")}));
    EXPECT_EQ(history.at, 1u);

    // The 51st push drops the oldest entry, id 0, so id 1 is in front and the newest is current at
    // index 49.
    PageHistory many;
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(many.push(entry("issue", "{\"id\": " + std::to_string(i) + "}")));
    EXPECT_EQ(many.pages.size(), 50u);
    EXPECT_EQ(many.pages.front(), entry("issue", R"({"id": 1})"));
    EXPECT_EQ(many.at, 49u);
}

TEST(PageHistory, ReplaceAndGo) {
    PageHistory history;
    EXPECT_FALSE(history.go(1));
    // With no entry to replace, the new one becomes the first.
    EXPECT_TRUE(history.replace(entry("issues")));
    EXPECT_TRUE(history.push(entry("issue", R"({"id": 1})")));
    EXPECT_TRUE(history.go(-1));
    EXPECT_FALSE(history.go(0));
    EXPECT_FALSE(history.go(-1));  // already at the first entry
    // Even the extreme steps must be refused as out of range without overflowing when the target
    // is worked out.
    EXPECT_FALSE(history.go(INT64_MIN));
    EXPECT_FALSE(history.go(INT64_MAX));
    EXPECT_FALSE(history.replace(entry("issues", "{}", "a new title")));
    // Going back left "issue" 1 ahead of the current entry; once the replacing is done it is gone,
    // and only the new entry remains.
    EXPECT_TRUE(history.replace(entry("issue", R"({"id": 7})")));
    EXPECT_EQ(history.pages, (std::vector<PageEntry>{entry("issue", R"({"id": 7})")}));
    EXPECT_EQ(history.at, 0u);
}

TEST(PageHistory, FittedKeepsWhatStillFits) {
    // Two of the four entries no longer fit: "board" is not declared, and the last entry gives id
    // as a string.
    PageHistory const history{{entry("issues"), entry("issue", R"({"id": 1, "tab": "x"})", "One"), entry("board"),
                               entry("issue", R"({"id": "bad"})")},
                              3};
    // The current entry no longer fits: the nearest earlier kept one becomes current.
    auto const fitted = history.fitted(tracker()).value();
    EXPECT_EQ(fitted.pages, (std::vector<PageEntry>{entry("issues"), entry("issue", R"({"id": 1, "tab": "x"})", "One")}));
    EXPECT_EQ(fitted.at, 1u);
    // No kept entry at or before the position: the first kept entry.
    PageHistory const from_board{{entry("board"), entry("issues")}, 0};
    // "board" at index 0 is dropped, and "issues" moves from index 1 to 0 as the first entry kept.
    EXPECT_EQ(from_board.fitted(tracker()).value().at, 0u);
    // Nothing fits: the first declared page, or none without pages.
    PageHistory const gone{{entry("board")}, 0};
    EXPECT_EQ(gone.fitted(tracker()), PageHistory::at_first(tracker()));
    // Without any page there is no place to fall back to, so the result is empty rather than an
    // empty history.
    EXPECT_EQ(gone.fitted(AppPages{}), std::nullopt);
}

TEST(PageHistoryJson, WritesAndReadsBack) {
    // The id is the largest unsigned 64-bit integer. A double can't hold it exactly, so it has to
    // stay an integer in both directions.
    PageHistory const history{{entry("issues"), entry("issue", R"({"id": 18446744073709551615, "tab": "é"})", "Issue 1")}, 1};
    // Empty params and an empty title are left out, as the first entry shows, and "é" is written
    // as it is rather than escaped.
    auto const text = R"({"pages":[{"page":"issues"},{"page":"issue","params":{"id":18446744073709551615,"tab":"é"},"title":"Issue 1"}],"at":1})";
    EXPECT_EQ(json::compact(to_json(history)), text);
    EXPECT_EQ(json::read_text(text, read_page_history).value(), history);
    EXPECT_EQ(json::read_text(json::pretty(to_json(history)), read_page_history).value(), history);
    // A null for params reads as none, and an unknown field is skipped.
    EXPECT_EQ(json::read_text(R"({"page":"a","params":null,"more":1})", read_page_entry).value(), entry("a"));
    EXPECT_TRUE(zorv_test::python_rewrites_same({text}, "pages"));
}

TEST(PageHistoryJson, StoredHistoriesAreReadWithinTheirInvariants) {
    struct Case { std::string_view text; std::string_view error; };
    // Positions count from 0, so a history of one page allows only 0. The column points at the
    // cause: 30 is the digit of "at" in the first row, and for a missing field it is the brace
    // that closes the object lacking it.
    Case const cases[] = {
        {R"({"pages":[{"page":"a"}],"at":1})", "invalid value: integer `1`, expected a position within the 1 pages at line 1 column 30"},
        {R"({"pages":[],"at":2})", "invalid value: integer `2`, expected 0 when there are no pages at line 1 column 18"},
        {R"({"pages":[{"page":"a"}]})", "missing field `at` at line 1 column 24"},
        {R"({"pages":[{"title":"a"}],"at":0})", "missing field `page` at line 1 column 23"},
        {R"({"pages":[{"page":"a","params":[]}],"at":0})", "invalid type: sequence, expected a map at line 1 column 32"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json::read_text(c.text, read_page_history).error().to_string(), c.error);
    }
    // No pages with position 0 is valid and equals a fresh history.
    EXPECT_EQ(json::read_text(R"({"pages":[],"at":0})", read_page_history).value(), PageHistory{});

    // Of 53 stored entries the newest 50 are kept, and `at` follows its entry.
    json::Array pages;
    for (int i = 0; i < 53; ++i)
        pages.push_back(to_json(entry("p" + std::to_string(i))));
    // The three oldest entries go, so a position drops by 3: 52 becomes 49 and 10 becomes 7.
    // Position 1 pointed at a dropped entry and ends at 0, the oldest one kept, instead of
    // wrapping below zero.
    for (auto [at, kept_at] : {std::pair{52u, 49u}, {10u, 7u}, {1u, 0u}}) {
        auto const text = json::compact(json::Object{}.add("pages", pages).add("at", at));
        auto const history = json::read_text(text, read_page_history).value();
        EXPECT_EQ(history.pages.size(), 50u);
        EXPECT_EQ(history.pages.front().page, "p3");
        EXPECT_EQ(history.at, kept_at);
    }
}
