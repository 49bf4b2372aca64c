/*
 * Checks how a column's cells are turned from one kind into another, by running the SQL expression
 * the code builds on a real in-memory SQLite table. The helper fills a fresh one-column table,
 * asks for the expression, and returns either the converted cells or the refusal sentence. The
 * tests then cover accepted values, values that refuse the whole change, and pairs of kinds
 * refused whatever the cells hold. Each conversion makes its own database, so no case sees
 * another's rows.
 */
#include "data/sqlite/tables/conversions.h"

#include "data/sqlite/tables.h"
#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace tables = zorv_data::sqlite::tables;

namespace {

struct Outcome {
    Rows cells;           // the new cells, in row order, when the change is accepted
    std::string refusal;  // the sentence, when it is refused
};

// Fills a one-column table of kind `from` with `cells` (SQL literals) and converts it.
Outcome convert(ColumnKind const& from, ColumnKind const& to, std::vector<std::string> const& cells) {
    auto db = database();
    // Table id 7 and column id 1 give the physical names t7 and c1 that the INSERT and SELECT
    // below spell out. The column is optional so that a NULL cell can be inserted.
    auto t = table(7, "things", {column(1, "amount", from, true)});
    run(db, tables::create_table(t.physical, t.physical, tables::shapes(t)));
    // Cells are spliced in as they stand, so text brings its own quotes: "'4.2'" is text, while
    // 2.5 is a number.
    for (auto const& cell : cells)
        run(db, "INSERT INTO \"t7\" (c1) VALUES (" + cell + ")");
    auto expression = tables::converted(db, t.name, t.physical, "amount", "c1", from, to);
    if (!expression)
        return {{}, expression.error().to_string()};
    // The expression is only selected, not written back. Ordering by id lets the expected cells be
    // listed in insertion order.
    return {rows(db, "SELECT " + *expression + " FROM \"t7\" ORDER BY id"), ""};
}

// The int64 parameter settles which alternative the value holds, so 2 and 2.0 differ when rows are
// compared and the tests check the stored type too.
SqlValue i(std::int64_t n) { return n; }
SqlValue s(std::string text) { return text; }

}

TEST(KindConversions, ConvertValues) {
    struct Case { KindType from; KindType to; std::vector<std::string> cells; Rows converted; };
    // NULL stays NULL, and text may have spaces around the number. Zeros padded past nineteen
    // digits still give 42, so length alone doesn't put a number out of range.
    Case const cases[] = {
        {KindType::Text, KindType::Integer, {"' 42 '", "'-7'", "NULL", "'0000000000000000000042'"},
         {{i(42)}, {i(-7)}, {nullptr}, {i(42)}}},
        {KindType::Text, KindType::Money, {"'9223372036854775807'", "'-9223372036854775808'"},
         {{i(INT64_MAX)}, {i(INT64_MIN)}}},
        {KindType::Text, KindType::Real, {"'1.5'", "'-.5'", "' 3 '"}, {{1.5}, {-0.5}, {3.0}}},
        {KindType::Text, KindType::Boolean, {"'Yes'", "'no'", "'TRUE'", "'0'"}, {{i(1)}, {i(0)}, {i(1)}, {i(0)}}},
        {KindType::Text, KindType::Json, {"'a'"}, {{s("\"a\"")}}},
        {KindType::Real, KindType::Money, {"2.0", "-3.0"}, {{i(2)}, {i(-3)}}},
        {KindType::Integer, KindType::Boolean, {"1", "0"}, {{i(1)}, {i(0)}}},
        {KindType::Integer, KindType::Text, {"12"}, {{s("12")}}},
        {KindType::Boolean, KindType::Text, {"1", "0"}, {{s("true")}, {s("false")}}},
        {KindType::Boolean, KindType::Real, {"1"}, {{1.0}}},
        {KindType::Datetime, KindType::Date, {"'2026-01-31T09:30:00Z'"}, {{s("2026-01-31")}}},
        {KindType::Json, KindType::Text, {"'\"a\"'", "'[1,2]'", "NULL"}, {{s("a")}, {s("[1,2]")}, {nullptr}}},
        {KindType::Color, KindType::Json, {"'#2160E8'"}, {{s("\"#2160E8\"")}}},
        {KindType::Date, KindType::Text, {"'2026-01-31'"}, {{s("2026-01-31")}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(tables::kind_name(kind(c.from)) + " to " + tables::kind_name(kind(c.to)));
        auto const outcome = convert(kind(c.from), kind(c.to), c.cells);
        EXPECT_EQ(outcome.refusal, "");
        EXPECT_EQ(outcome.cells, c.converted);
    }
    // A currency change keeps the numbers and needs no test.
    auto const money = convert(ColumnKind::money("JPY"), ColumnKind::money("USD"), {"5", "NULL"});
    // Nothing is rescaled, although the currencies have different decimals: 5 yen becomes the
    // integer 5, which is 0.05 in dollars.
    EXPECT_EQ(money.cells, (Rows{{i(5)}, {nullptr}}));
    EXPECT_FALSE(tables::conversion(ColumnKind::money("JPY"), ColumnKind::money("USD"), "q")->test);
}

TEST(KindConversions, RefuseValuesThatWouldBeLost) {
    struct Case { KindType from; KindType to; std::vector<std::string> cells; std::string_view examples; };
    // One bad cell refuses the whole change, even beside a good one such as '1'. The sentence
    // quotes bad cells in row order and stops at three, so 'x' is missing after "abc". Text is
    // shown in double quotes, numbers bare.
    Case const cases[] = {
        {KindType::Text, KindType::Integer, {"'4.2'", "'1'", "'-'", "''"}, R"("4.2", "-", "")"},
        // Too big for 64 bits: SQLite's CAST would make it 9223372036854775807.
        {KindType::Text, KindType::Integer, {"'99999999999999999999'"}, R"("99999999999999999999")"},
        {KindType::Text, KindType::Money, {"'9223372036854775808'", "'-9223372036854775809'"},
         R"("9223372036854775808", "-9223372036854775809")"},
        {KindType::Text, KindType::Real, {"'1.2.3'", "'--1'", "'abc'", "'x'"}, R"("1.2.3", "--1", "abc")"},
        {KindType::Text, KindType::Boolean, {"'maybe'"}, R"("maybe")"},
        {KindType::Text, KindType::Date, {"'31.01.2026'"}, R"("31.01.2026")"},
        {KindType::Text, KindType::Date, {"'2026-02-28'", "'2026-02-30'"}, R"("2026-02-30")"},
        {KindType::Real, KindType::Money, {"2.5"}, "2.5"},
        {KindType::Integer, KindType::Boolean, {"2"}, "2"},
    };
    for (auto const& c : cases) {
        // Several cases share a pair of kinds, so the examples tell them apart in a failure.
        SCOPED_TRACE(std::string(c.examples));
        auto const outcome = convert(kind(c.from), kind(c.to), c.cells);
        EXPECT_EQ(outcome.refusal, "Some things rows have amount values that aren't " +
                                       std::string(tables::kind_description(c.to)) + ", like " + std::string(c.examples) +
                                       "; keep amount as it was or add a new column instead");
    }
}

TEST(KindConversions, RefusePairsThatDoNotConvert) {
    // The direction counts: a datetime converts to a date, but not the other way round.
    std::pair<KindType, KindType> const refused[] = {
        {KindType::Date, KindType::Datetime}, {KindType::Text, KindType::File}, {KindType::Integer, KindType::Date},
        {KindType::File, KindType::Json},     {KindType::Json, KindType::Integer}, {KindType::Color, KindType::Integer},
        {KindType::Datetime, KindType::Boolean},
    };
    for (auto [from, to] : refused) {
        SCOPED_TRACE(tables::kind_name(kind(from)) + " to " + tables::kind_name(kind(to)));
        EXPECT_FALSE(tables::conversion(kind(from), kind(to), "q"));
    }
    // With no rows at all, the pair alone causes the refusal.
    auto const outcome = convert(kind(KindType::Date), ColumnKind::money("JPY"), {});
    EXPECT_EQ(outcome.refusal,
              "amount in things can't change from date to money(\"JPY\"); keep it as it was, or add a new column for the new values");
}
