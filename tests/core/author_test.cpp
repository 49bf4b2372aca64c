/*
 * Checks that an author value and its one-line text form convert into each other through text()
 * and read(). The first test runs one table in both directions, the second gives read() looser and
 * malformed texts, and the third covers the app() helper and the is_housekeeping() check, which
 * works on the raw text.
 */
#include "core/author.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::author;

TEST(Author, TextFormsReadBackToTheSameAuthor) {
    struct Case { Author author; std::string_view text; };
    Case const cases[] = {
        {Person{"m1"}, "person:m1"},
        {Agent{"claude-code"}, "agent:claude-code"},
        {Mcp{"Desk tool"}, "mcp:Desk tool"},
        {App{"notes", std::nullopt}, "app:notes"},
        {App{"notes", asker::App{"calendar"}}, "app:notes asked by app:calendar"},
        {App{"notes", asker::Mcp{"desk"}}, "app:notes asked by mcp:desk"},
        {App{"notes", asker::Agent{"codex"}}, "app:notes asked by agent:codex"},
        {Housekeeping{}, "zorv:host"},
        // Empty held texts are allowed.
        {App{"", std::nullopt}, "app:"},
        {Mcp{""}, "mcp:"},
        {Agent{""}, "agent:"},
        {Person{""}, "person:"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(c.author), c.text);
        // Comparing the whole variant checks the kind as well as the held name, so an asker read
        // back as the wrong kind fails here.
        EXPECT_EQ(read(c.text), c.author);
    }
}

TEST(Author, ReadsOnlyKnownBeginnings) {
    struct Case { std::string_view text; std::optional<Author> author; };
    // The beginning must match with its colon and in lower case. Whatever follows "zorv:" is
    // dropped, so "zorv:anything" reads as an author that text() writes as "zorv:host".
    Case const cases[] = {
        {"zorv:", Housekeeping{}},
        {"zorv:anything", Housekeeping{}},
        {"zorv", std::nullopt},  // four bytes
        {"ZORV:HOST", std::nullopt},
        {"PERSON:m1", std::nullopt},
        {"app:notes asked by person:m1", std::nullopt},  // a person never asks
        {"app:notes asked by ", std::nullopt},
        {"app:notes asked by ap", std::nullopt},
        // Only the first " asked by " splits; the MCP client's name keeps the rest.
        {"app:notes asked by mcp:desk asked by app:x", App{"notes", asker::Mcp{"desk asked by app:x"}}},
        {"", std::nullopt},
        {"me", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.author);
    }
}

TEST(Author, AppLeavesOutAnAskerThatIsTheAppItself) {
    EXPECT_EQ(text(app("notes", "notes")), "app:notes");
    EXPECT_EQ(text(app("notes", std::nullopt)), "app:notes");
    EXPECT_EQ(text(app("notes", "calendar")), "app:notes asked by app:calendar");
    EXPECT_TRUE(is_housekeeping("zorv:host"));
    EXPECT_FALSE(is_housekeeping("person:m1"));
    // The colon is part of the prefix, so this agrees with read(), which refuses the same four
    // bytes.
    EXPECT_FALSE(is_housekeeping("zorv"));
}
