/*
 * Checks the JSON letter that reports changed rows, and the search for handle numbers in an
 * element description.
 */
#include "runtime/app.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime::app;
namespace json = zorv_core::json;

// Dereferences the result unchecked, so the text must be valid JSON.
json::Value parsed(std::string_view text) { return *json::parse(text); }

TEST(App, RowsLetterNamesTheSlotsAndTheResult) {
    EXPECT_EQ(json::compact(rows_letter(Changed{{3, 5}, parsed(R"({"rows":[]})")})), R"({"slots":[3,5],"result":{"rows":[]}})");
}

// Handles are expected in the order they are met: in the box row, 2 and 3 from its own "e", then 6
// and 7 from its children.
TEST(App, HandlesInAnElementDescription) {
    struct Case { char const* description; std::vector<std::uint64_t> handles; };
    Case const cases[] = {
        {R"({"fn":1,"p":4})", {4}},
        {R"({"fn":1,"p":-4})", {}},                        // negative is no handle
        {R"({"fn":1,"p":4.5})", {}},                       // nor is a fraction
        {R"({"fn":1,"p":4,"c":[{"e":{"onPress":9}}]})", {4}},  // a component's render is its own
        {R"({"t":"box","e":{"onPress":2,"onChange":"x","onBlur":-1,"onOpen":3},"c":[{"fn":2,"p":6},"text",[{"e":{"a":7}}]]})", {2, 3, 6, 7}},
        {R"({"f":[{"e":{"a":1}},{"f":[{"fn":1,"p":8}]}]})", {1, 8}},
        {R"([{"e":{"a":1}},5,null])", {1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.description);
        // handles_in fills a vector passed to it, so each row starts with an empty one.
        std::vector<std::uint64_t> handles;
        handles_in(parsed(c.description), handles);
        EXPECT_EQ(handles, c.handles);
    }
}

}
