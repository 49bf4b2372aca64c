/*
 * Checks how SQL date calls are handled, from the smallest piece up to whole statements. The
 * modifier and format helpers are called directly first, then calls are planned, compared with
 * their rendered text and run as a member. Last come the calls that planning must refuse, with the
 * sentences a writer gets.
 */
#include "sql_fixture.h"

#include "data/sql/lower/time.h"

using namespace sql_fixture;

TEST(SqlDates, ModifiersAndFormats) {
    namespace lower = zorv_data::sql::lower;
    // An accepted modifier comes back in one spelling, with a sign and a plural unit, so "1 day"
    // becomes "+1 days"; nullopt means refused. "unixepoch" is refused here, yet date(points,
    // 'unixepoch') plans below, so that word is accepted outside parse_modifier.
    struct Case {
        char const* text;
        std::optional<std::string> modifier;
    } const cases[] = {
        {"+1 day", "+1 days"},       {"1 day", "+1 days"},        {"+ 1 day", "+1 days"},
        {"1.5 hours", "+1.5 hours"}, {"-2 weeks", std::nullopt},  {"+1.5 months", std::nullopt},
        {"START OF YEAR", "start of year"}, {"start of week", std::nullopt}, {"localtime", std::nullopt},
        {"unixepoch", std::nullopt}, {"+.5 day", std::nullopt},   {"+1 day extra", std::nullopt},
        // White space is Unicode's, between the words as at the ends.
        {"\u00a0+1\u00a0day\u3000", "+1 days"}, {"+1\u3000day", "+1 days"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lower::parse_modifier(c.text), c.modifier);
    }
    // No value means the format is fine. Otherwise the result is the letter after the bad %, or
    // "%" itself when the text ends in a lone one, as "50%" does.
    EXPECT_EQ(lower::check_format("%Y-%m %%"), std::nullopt);
    EXPECT_EQ(lower::check_format("%V"), "V");
    EXPECT_EQ(lower::check_format("50%"), "%");
}

// Date calls render in their checked shape and run on SQLite.
TEST(SqlDates, CallsRenderAndRun) {
    Space space;
    struct Case {
        char const* sql;
        char const* rendered;
    } const cases[] = {
        {"select date('NOW')", "date('now')"},
        {"select current_date", "date('now')"},
        {"select datetime(dueOn, '+1 day', 'start of day') from tasks",
         "datetime(\"tasks\".\"c3\", '+1 days', 'start of day')"},
        {"select date(points, 'unixepoch') from tasks", "date(\"tasks\".\"c4\", 'unixepoch')"},
        {"select strftime('%Y') ", "strftime('%Y', 'now')"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        auto p = planned(space.sql_catalog, c.sql);
        // Only a part is searched for, since the rest of the statement holds the narrowing.
        // Columns appear under their physical names: dueOn is c3 and points is c4.
        EXPECT_NE(p.sql.find(c.rendered), std::string::npos) << p.sql;
        read_as(space, "m1", c.sql);
    }
}

TEST(SqlDates, RefusalsTeachTheShape) {
    Space space;
    struct Case {
        char const* sql;
        char const* message;
    } const cases[] = {
        {"select date(dueOn, 'localtime') from tasks", sql::lower::utc_sentence},
        {"select date(points) from tasks",
         "date() reads a date as text, like '2026-12-01' or a date column; for seconds since 1970 add 'unixepoch', as "
         "in date(seconds, 'unixepoch')."},
        {"select strftime('%V', dueOn) from tasks",
         "strftime's %V is not available: use %Y, %m, %d, %H, %M, %S, %f, %j, %w, %s and %%."},
        {"select strftime('%Y%', dueOn) from tasks",
         "strftime's format ends in a lone %: write %% for a % sign, and use %Y, %m, %d, %H, %M, %S, %f, %j, %w and "
         "%s."},
        {"update tasks set dueOn = datetime('now')",
         "datetime('now') doesn't give what dueOn holds, which is a day as YYYY-MM-DD: use date(…)."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(refusal(space.sql_catalog, c.sql), c.message);
    }
    auto slot = refusal(space.sql_catalog, "select date(dueOn, ?) from tasks");
    // rfind from position 0 can match only at the start, so this tests the sentence's beginning
    // and leaves its remainder free.
    EXPECT_EQ(slot.rfind("Write date modifiers in the SQL text", 0), 0u) << slot;
}
