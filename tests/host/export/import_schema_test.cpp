// The schema an import is checked against, and the ids an exported space would keep.
#include "host/export/import_schema.h"

#include "trips.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace zorv_host::exports;

TEST(ImportSchema, NamesTheSpacesTablesAndTheAppsAnImportMayFill) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    auto schema = import_schema(space);
    ASSERT_TRUE(schema) << schema.error().to_string();
    EXPECT_EQ(schema->apps, (std::map<std::string, std::string>{{"trips", "Trips"}}));  // not the layout
    // Looked up by app and name, so the order of the tables and the presence of others don't
    // matter.
    EXPECT_TRUE(std::any_of(schema->tables.tables.begin(), schema->tables.tables.end(),
                            [](auto const& t) { return t.app == "trips" && t.name == "expenses"; }));
    EXPECT_FALSE(schema->member.empty());
    EXPECT_EQ(schema->integer_range, IntegerRange::Bits64);
}

TEST(ImportIds, KeptIdsAndTheTablesTheyCollideIn) {
    // 2^53 is 9007199254740992. Bits53 keeps ids up to one less, the range in which a double holds
    // each whole number exactly; Bits64 keeps them up to the largest int64. Zero and negative ids
    // are not kept even there.
    std::int64_t const big = std::int64_t(1) << 53;
    EXPECT_TRUE(preserves_row_id(IntegerRange::Bits53, big - 1));
    EXPECT_FALSE(preserves_row_id(IntegerRange::Bits53, big));
    EXPECT_TRUE(preserves_row_id(IntegerRange::Bits64, std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(preserves_row_id(IntegerRange::Bits64, 0));
    EXPECT_FALSE(preserves_row_id(IntegerRange::Bits64, -4));

    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    export_test::add_expense(space, "Lunch", 900);
    // Only the first entry collides, through id 1, which Lunch has. Its table is asked for as
    // "Expenses" and answered as "expenses", the space's own spelling. The ids 0, -1 and 7 are not
    // in the space, so the other two entries add nothing.
    auto colliding = colliding_tables(space, {{"trips", "Expenses", {9, 1}}, {"trips", "expenses", {0, -1}},
                                              {"trips", "expenses", {7}}});
    ASSERT_TRUE(colliding) << colliding.error().to_string();
    EXPECT_EQ(*colliding, (std::set<std::pair<std::string, std::string>>{{"trips", "expenses"}}));
}

}
