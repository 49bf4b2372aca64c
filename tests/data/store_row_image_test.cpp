/*
 * Checks how a row's stored JSON text is read back by the kinds of its table's columns, and how
 * change ids are taken from the cells of a query's rows.
 */
#include "data/values/image.h"

#include "fixtures.h"

using namespace fixtures;
namespace json = zorv_core::json;
namespace values = zorv_data::values;

TEST(RowImage, ReadsOnlyObjectsAndTurnsBooleanColumnsIntoTruths) {
    auto t = table(1, "Tasks", {column(1, "done", kind(KindType::Boolean)), column(2, "n", kind(KindType::Integer))});
    // No text, an array and broken-off JSON each give nullopt, not an empty object.
    EXPECT_EQ(values::image(std::nullopt, &t), std::nullopt);
    EXPECT_EQ(values::image(std::string("[1]"), &t), std::nullopt);
    EXPECT_EQ(values::image(std::string("{"), &t), std::nullopt);
    struct Case { char const* text; json::Value done; };
    Case const cases[] = {
        {R"({"id":1,"c1":1,"c2":1})", true},
        {R"({"id":1,"c1":0,"c2":1})", false},
        {R"({"id":1,"c1":1.0,"c2":1})", false},  // a float is no stored truth
        {R"({"id":1,"c1":null,"c2":1})", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = values::image(std::string(c.text), &t);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read->find("c1"), c.done);
        EXPECT_EQ(*read->find("c2"), json::Value(1));  // an integer column keeps its number
    }
    // With no table there is no column kind to go by, so c1 stays the number 1.
    EXPECT_EQ(*values::image(std::string(R"({"c1":1})"), nullptr)->find("c1"), json::Value(1));
}

TEST(RowImage, ChangeIdsAreTheIntegerCells) {
    // Integer cells are taken row by row: 3, then -2 as 0 instead of a huge unsigned number, then
    // 9.
    Rows const rows{{std::int64_t{3}, std::string("x")}, {nullptr, std::int64_t{-2}}, {2.5, std::int64_t{9}}};
    EXPECT_EQ(values::change_id(rows), (std::vector<std::uint64_t>{3, 0, 9}));
}
