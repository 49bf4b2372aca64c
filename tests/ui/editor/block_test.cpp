// The offset maps between a block's shown text and the source.
#include "ui/editor/markdown/present.h"
#include "ui/editor/view/block.h"

#include <gtest/gtest.h>

namespace {

namespace view = zorv_ui::editor::view;

// Presents the source and returns its one block. A wrong block count is reported with the source
// but doesn't end the test, so a default Block is returned when there are none.
view::Block only(std::string_view source) {
    auto shown = zorv_ui::editor::markdown::present_writing(source);
    EXPECT_EQ(shown.blocks.size(), 1u) << source;
    return shown.blocks.empty() ? view::Block{} : shown.blocks[0];
}

TEST(EditorBlock, WithoutSegments) {
    view::Block b;
    b.kind = view::Rule{};
    b.content = {4, 7};
    // The offsets lie before, inside and after content 4..7; with no segments to map through, all
    // of them show at 0.
    for (std::size_t s : {0u, 5u, 9u})
        EXPECT_EQ(b.to_display(s), 0u);
    EXPECT_EQ(b.to_source(0, false), 4u);
    EXPECT_EQ(b.to_source(0, true), 7u);
    EXPECT_EQ(b.to_source(3, false), 7u);
}

TEST(EditorBlock, HiddenSyntaxMapsToTheNextVisiblePlace) {
    auto const heading = only("# Word");
    EXPECT_EQ(heading.to_source(0, false), 2u);
    EXPECT_EQ(heading.to_source(0, true), 2u);
    EXPECT_EQ(heading.to_display(0), 0u);
    EXPECT_EQ(heading.to_display(1), 0u);
    // The shown text is "ab c". Shown offset 2 lies between "b" and the hidden "](u)": false gives
    // 3, before the hidden part, and true gives 7, after it.
    auto const link = only("[ab](u) c");
    EXPECT_EQ(link.to_source(0, false), 0u);
    EXPECT_EQ(link.to_source(0, true), 1u);
    for (std::size_t s : {3u, 4u, 5u, 6u})  // "]", "(", "u", ")"
        EXPECT_EQ(link.to_display(s), 2u) << s;
    EXPECT_EQ(link.to_source(2, false), 3u);
    EXPECT_EQ(link.to_source(2, true), 7u);
}

TEST(EditorBlock, AtomicSegmentsAreIndivisible) {
    view::Block b;
    b.push("x", {0, 10}, true, {});
    b.content = {0, 10};
    // One shown byte stands for ten source bytes, so an offset goes to the nearer edge; the
    // middle, 5, goes to the start.
    for (std::size_t s = 0; s <= 10; ++s)
        EXPECT_EQ(b.to_display(s), s >= 6 ? 1u : 0u) << s;
    view::Block wide;
    wide.push("abc", {0, 10}, true, {});
    EXPECT_EQ(wide.to_source(1, false), 10u);
}

TEST(EditorBlock, PushMergesEqualStyles) {
    view::Block b;
    view::Style strong;
    strong.strong = true;
    b.push("ab", {0, 2}, false, strong);
    b.push("cd", {4, 6}, false, strong);
    b.push("", {6, 6}, false, {});
    // The gap between source 2 and 4 doesn't split the style run. The empty push still adds a
    // segment but no run.
    EXPECT_EQ(b.styles, (std::vector<view::StyleRun>{{{0, 4}, strong}}));
    EXPECT_EQ(b.segments.size(), 3u);
    view::PageLink a{"p", {}};
    a.params.add("x", 1).add("y", "2");
    view::PageLink c{"p", {}};
    c.params.add("y", "2").add("x", 1);
    EXPECT_EQ(a, c);
}

}
