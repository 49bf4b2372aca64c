// A node removed and attached again in the same batch has moved: it does not leave, it
// keeps its handlers, and it is drawn once, at its new place.
#include "view_fixture.h"

#include "ui/app_view/moves/motions.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::Kind;
namespace op = tree::op;
namespace view_tree = zorv_ui::app_view::tree;

namespace {

// A column (node 1) of 20 px rows 2, 3 and 4; row 3 with its own props besides.
void column(Scene& s, std::string_view middle) {
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"width": 100})");
    for (tree::NodeId id : {2, 3, 4}) {
        std::string props = R"({"height": 20, "onClick": true)";
        if (id == 3 && !middle.empty())
            props += ", " + std::string(middle);
        add(batch, id, Kind::Box, props + "}", 1);
    }
    s.apply(std::move(batch));
    s.draw();
}

std::vector<gui::Bounds> drawn(Scene& s, std::string const& id) {
    std::vector<gui::Bounds> out;
    for (auto const& [name, bounds] : s.w().element_bounds())
        if (name == id)
            out.push_back(bounds);
    return out;
}

}

TEST(AppViewMovedInOneBatch, IsDrawnOnceAtItsNewPlace) {
    struct Case {
        char const* middle;
        char const* motion;
    } const cases[] = {
        {R"("exit": {"opacity": 0}, "transition": {"duration": 100})", "an exit of its own"},
        {R"("layout": true)", "the fade of a gliding box"},
        {"", "no motion"},
    };
    for (auto const& c : cases) {
        for (bool insert : {false, true}) {
            SCOPED_TRACE(std::string(c.motion) + (insert ? ", inserted" : ", appended"));
            Scene s;
            column(s, c.middle);
            // Row 3 goes to the end (after 4), or before 2.
            auto attach = insert ? tree::Op{op::InsertBefore{1, 3, 2}} : tree::Op{op::Append{1, 3}};
            EXPECT_FALSE(s.apply({op::Remove{1, 3}, attach}));
            ASSERT_TRUE(s.read().mirror().holds(3));
            auto const order = insert ? std::vector<tree::NodeId>{3, 2, 4} : std::vector<tree::NodeId>{2, 4, 3};
            EXPECT_EQ(s.read().mirror().node(1)->children, order);
            EXPECT_TRUE(s.read().asides().empty());
            EXPECT_FALSE(s.read().motions().is_leaving(3));
            EXPECT_TRUE(s.read().mirror().node(3)->props.find("onClick")) << "its handlers stay";
            s.window->advance(gui::Duration::ms(400));  // any glide to the new place has ended
            auto const rows = drawn(s, "node#3");
            auto const neighbour = s.window->bounds(insert ? "node#2" : "node#4");
            EXPECT_EQ(rows.size(), 1u);
            if (rows.size() != 1 || !neighbour)
                continue;
            if (insert)
                EXPECT_LT(rows[0].origin.y, neighbour->origin.y);
            else
                EXPECT_GT(rows[0].origin.y, neighbour->origin.y);
        }
    }
}

TEST(AppViewMovedInOneBatch, AnIdMadeAgainBetweenIsANewNode) {
    // Removed, created afresh under the same id, then attached: the old node left for
    // good and the new one is drawn alone.
    Scene s;
    column(s, "");
    tree::Batch batch{op::Remove{1, 3}};
    add(batch, 3, Kind::Box, R"({"height": 30})", 1);
    EXPECT_FALSE(s.apply(std::move(batch)));
    EXPECT_FALSE(s.read().mirror().node(3)->props.find("onClick"));
    s.draw();
    EXPECT_EQ(drawn(s, "node#3").size(), 1u);
}

TEST(AppViewMovedInOneBatch, AttachingANodeStillExitingFromAnEarlierBatchEndsItsExit) {
    // It was removed for good; the attach is refused like that of any removed node, and
    // it is no longer drawn anywhere.
    for (tree::NodeId attached : {3, 5}) {  // the exiting node, or a node inside it
        SCOPED_TRACE(attached);
        Scene s;
        column(s, R"("exit": {"opacity": 0}, "transition": {"duration": 100})");
        tree::Batch inner;
        add(inner, 5, Kind::Box, R"({"height": 10})", 3);
        s.apply(std::move(inner));
        s.apply({op::Remove{1, 3}});
        ASSERT_EQ(drawn(s, "node#3").size(), 1u);  // leaving
        auto refused = s.apply({op::Append{1, attached}});
        EXPECT_EQ(refused, view_tree::Mismatch{view_tree::mismatch::UnknownNode{attached}});
        EXPECT_TRUE(s.read().asides().empty());
        EXPECT_FALSE(s.read().mirror().holds(3));
        EXPECT_TRUE(drawn(s, "node#3").empty());
    }
}
