/*
 * Checks the conversions between SQLite cells and JSON, and how database failures are turned into
 * sentences a person can act on. The value tests go both ways, with the column's kind deciding the
 * form; the error tests find the column a SQLite message names, explain the failure in terms of
 * the table, and follow the context phrases an error gathers on its way out.
 */
#include "data/values.h"

#include "data/data_error.h"
#include "data/constraint_failures.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fixtures;
namespace values = zorv_data::values;
namespace json = zorv_core::json;
using zorv_data::DataError;

// The same cell reads differently by kind: the integer 5 is 5.0 in a real column, true in a
// boolean one (not only 1 counts) and stays 5 as money. NaN and infinity have no JSON form and
// become null. JSON text is parsed only where the kind asks for it, and text that isn't JSON comes
// back as a string. Blobs are written as hex, so the bytes 0 and 255 give "00ff".
TEST(CellValues, ReadByKind) {
    struct Case { SqlValue cell; std::optional<ColumnKind> kind; std::string_view json; };
    Case const cases[] = {
        {std::int64_t{5}, kind(KindType::Real), "5.0"},
        {std::int64_t{5}, kind(KindType::Boolean), "true"},
        {std::int64_t{0}, kind(KindType::Boolean), "false"},
        {std::int64_t{5}, ColumnKind::money("EUR"), "5"},
        {std::int64_t{-5}, std::nullopt, "-5"},
        {std::nan(""), kind(KindType::Real), "null"},
        {std::numeric_limits<double>::infinity(), std::nullopt, "null"},
        {std::string(R"({"a":1})"), kind(KindType::Json), R"({"a":1})"},
        {std::string(R"({"a":1})"), kind(KindType::Text), R"("{\"a\":1}")"},
        {std::string("not json"), kind(KindType::File), R"("not json")"},
        {zorv_data::driver::Blob{}, std::nullopt, R"("")"},
        {zorv_data::driver::Blob{{0, 255}}, std::nullopt, R"("00ff")"},
        {nullptr, kind(KindType::Boolean), "null"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json::compact(values::read(c.cell, c.kind)), c.json);
    }
}

TEST(CellValues, ParamsAndStoredValues) {
    // SQLite has no boolean type, so true is bound as the integer 1.
    EXPECT_EQ(values::param(true), SqlValue(std::int64_t{1}));
    // The largest unsigned value doesn't fit a signed 64-bit integer, whose limit is
    // 9223372036854775807, so it is bound as a double, which rounds it to 2^64.
    EXPECT_EQ(values::param(std::numeric_limits<std::uint64_t>::max()), SqlValue(18446744073709551615.0));
    EXPECT_EQ(values::param(json::Array{1, "a"}), SqlValue(std::string(R"([1,"a"])")));
    // A string for a JSON column is stored with its quotes, so that the cell holds valid JSON; a
    // text column takes it bare. Null stays an SQL null and isn't turned into the text "null".
    EXPECT_EQ(values::stored("abc", kind(KindType::Json)), SqlValue(std::string("\"abc\"")));
    EXPECT_EQ(values::stored("abc", kind(KindType::Text)), SqlValue(std::string("abc")));
    EXPECT_EQ(values::stored(nullptr, kind(KindType::Json)), SqlValue(nullptr));
}

TEST(SqliteErrors, NamedAfterAMarker) {
    // The name starts right after the first marker and ends at a character that can't belong to
    // it, such as a bracket or a comma; quotes around it are dropped. An empty name counts as
    // none, as does a missing marker.
    struct Case { std::string_view message; std::string_view marker; std::optional<std::string> named; };
    Case const cases[] = {
        {"NOT NULL constraint failed: t7.c1", "constraint failed: ", "t7.c1"},
        {"CHECK constraint failed: t7.c1) more", "constraint failed: ", "t7.c1"},
        {"a, b column x, column y", " column ", "x"},  // the first place
        {R"(no such column: "c9":: x)", "no such column: ", "c9"},
        {"column\xC2\xA0x", "column", std::nullopt},  // a no-break space ends the name at once
        {"nothing here", "constraint failed: ", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(zorv_data::constraint_failures::named_after(c.message, c.marker), c.named);
    }
}

TEST(SqliteErrors, ExplainedInTheTableBeingChanged) {
    auto const t = table(7, "tasks", {column(1, "done", kind(KindType::Boolean)), column(2, "due", kind(KindType::Date))});
    // Messages name physical columns: c1 is "done" and c2 is "due", whether the table is called t7
    // or by the rebuild's name. A failure that names no column of the table, such as c9, or no
    // column at all, keeps its own text behind "could not change tasks" and doesn't become a
    // refusal. An error that already is a refusal passes unchanged.
    struct Case { DataError failure; std::string text; bool refused; };
    Case const cases[] = {
        {DataError::failed("NOT NULL constraint failed: _zorv_rebuild.c1"),
         "Some tasks rows have no done; make it optional or give it a default", true},
        {DataError::failed("CHECK constraint failed: t7.c2"),
         "Some tasks rows have due values that aren't dates like 2026-01-31; keep due as it was or add a new column instead", true},
        {DataError::failed("CHECK constraint failed: t7.c9"), "could not change tasks: CHECK constraint failed: t7.c9", false},
        {DataError::failed("disk I/O error"), "could not change tasks: disk I/O error", false},
        {DataError::refused("no"), "no", true},
        // Context stays outside: out of the sentence, around the added phrase.
        {DataError::failed("NOT NULL constraint failed: _zorv_rebuild.c1").context("apply a change set"),
         "Some tasks rows have no done; make it optional or give it a default", true},
        {DataError::failed("disk I/O error").context("apply a change set"),
         "apply a change set: could not change tasks: disk I/O error", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto const explained = zorv_data::constraint_failures::explained_in(c.failure, t);
        EXPECT_EQ(explained.to_string(), c.text);
        EXPECT_EQ(explained.refusal() != nullptr, c.refused);
    }
    EXPECT_EQ(DataError::conflict("again").diagnostic(), "Conflict(\"again\")");
    EXPECT_EQ(DataError::failed(zorv_core::Error::failed("inner").context("outer")).to_string(), "outer: inner");
    // The printed sentence leaves the context out, so the phrases are checked directly: the
    // explanation must carry them over from the failure.
    auto const refused = zorv_data::constraint_failures::explained_in(DataError::failed("CHECK constraint failed: t7.c2").context("apply"), t);
    EXPECT_EQ(refused.contexts, std::vector<std::string>{"apply"});
}

// Context phrases are kept innermost first and printed outermost first; a failure prints
// them before its own chain, a sentence never takes them in, a diagnostic always shows them.
TEST(DataErrorContext, PrintedOutermostFirstAndNeverInASentence) {
    // This phrase belongs to the wrapped error's own chain, so the diagnostic shows it inside the
    // brackets, while phrases added to the outer error stand before them.
    auto const chained = zorv_core::Error::failed("disk I/O error").context("read _zorv_roles");
    struct Case { DataError error; std::string text; std::string diagnostic; };
    Case const cases[] = {
        {DataError::failed(chained).context("read the roles").context("space \"Notes\""),
         "space \"Notes\": read the roles: read _zorv_roles: disk I/O error",
         "space \"Notes\": read the roles: Failed(\"read _zorv_roles: disk I/O error\")"},
        {DataError::refused("tasks.title needs a value").context("write edits"), "tasks.title needs a value",
         "write edits: Refused(\"tasks.title needs a value\")"},
        {DataError::conflict("moved").context("apply a change set").context("space \"Notes\""), "moved",
         "space \"Notes\": apply a change set: Conflict(\"moved\")"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.to_string(), c.text);
        EXPECT_EQ(c.error.diagnostic(), c.diagnostic);
    }
    auto const base = DataError::refused("no");
    auto const added = base.context("inner").context("outer");
    EXPECT_EQ(added.contexts, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_TRUE(base.contexts.empty());  // the const form leaves its source alone
}
