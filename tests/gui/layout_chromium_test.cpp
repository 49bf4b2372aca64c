// The layout engine against the bounds headless Chromium gave for the same boxes
// (tests/fixtures/gui/layout_bounds.json, recorded by record_layouts.py there).
#include "gui/layout.h"

#include "core/json.h"
#include "core/json/read.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace gui;
namespace json = zorv_core::json;

namespace {

// stof stops at the first character that isn't part of the number, so "50%" gives 50 and "12px"
// gives 12. Text that doesn't start with a number throws.
Length length(std::string const& v) {
    if (v == "auto")
        return auto_length();
    if (v.ends_with("%"))
        return percent(std::stof(v));
    return px(std::stof(v));
}

// Splits at whitespace, however long the run; blank text gives an empty list.
std::vector<std::string> words(std::string const& v) {
    std::istringstream in(v);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Expands the CSS shorthand into top, right, bottom, left: "10 20" gives 10, 20, 10, 20 and "10 20
// 30" gives 10, 20, 30, 20. The text must hold at least one word.
Edges<Length> edges(std::string const& v) {
    auto w = words(v);
    auto at = [&](std::size_t i) { return length(w[i < w.size() ? i : (i == 3 && w.size() > 1 ? 1 : i % 2 == 0 ? 0 : w.size() > 1 ? 1 : 0)]); };
    if (w.size() == 1) return Edges<Length>::all(length(w[0]));
    if (w.size() == 2) return {length(w[0]), length(w[1]), length(w[0]), length(w[1])};
    if (w.size() == 3) return {length(w[0]), length(w[1]), length(w[2]), length(w[1])};
    return {at(0), at(1), at(2), at(3)};
}

// Serves align-items and align-self. Whatever isn't named here, "stretch" included, becomes
// Stretch without a failure.
AlignItems align(std::string const& v) {
    if (v == "center") return AlignItems::Center;
    if (v == "flex-start" || v == "start") return AlignItems::Start;
    if (v == "flex-end" || v == "end") return AlignItems::End;
    if (v == "baseline") return AlignItems::Baseline;
    return AlignItems::Stretch;
}

// "flex-start" and "start" have no line of their own: they reach Start through the fallback.
Justify justify(std::string const& v) {
    if (v == "center") return Justify::Center;
    if (v == "flex-end" || v == "end") return Justify::End;
    if (v == "space-between") return Justify::SpaceBetween;
    if (v == "space-around") return Justify::SpaceAround;
    return Justify::Start;
}

// The inline CSS of a fixture box, in the subset the cases use.
LayoutStyle parse_style(std::string const& css) {
    // Properties the text doesn't name keep the defaults of LayoutStyle. Declarations apply in
    // order, so "padding-left" has to come after "padding", which sets the four sides.
    LayoutStyle s;
    std::istringstream in(css);
    for (std::string decl; std::getline(in, decl, ';');) {
        // A piece without a colon is skipped, such as the blank left after a final semicolon.
        auto colon = decl.find(':');
        if (colon == std::string::npos)
            continue;
        // Cuts spaces, not tabs or line breaks. For blank text find_last_not_of gives npos, and
        // npos + 1 wraps to 0, so the result is empty.
        auto trim = [](std::string t) {
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            return t;
        };
        auto key = trim(decl.substr(0, colon)), v = trim(decl.substr(colon + 1));
        // An unknown key fails the test but parsing goes on. A property new to the fixtures needs
        // a branch here, or its box would be laid out without it.
        if (key == "display") s.display = v == "grid" ? Display::Grid : Display::Flex;
        else if (key == "grid-columns") s.grid_columns = std::stoi(v);
        else if (key == "flex-direction") s.direction = v == "column" ? FlexDirection::Column : FlexDirection::Row;
        else if (key == "flex-wrap") s.wrap = v == "wrap";
        else if (key == "gap") s.row_gap = s.column_gap = std::stof(v);
        else if (key == "row-gap") s.row_gap = std::stof(v);
        else if (key == "column-gap") s.column_gap = std::stof(v);
        else if (key == "align-items") s.align_items = align(v);
        else if (key == "align-self") s.align_self = align(v);
        else if (key == "justify-content") s.justify = justify(v);
        else if (key == "flex-grow") s.grow = std::stof(v);
        else if (key == "flex-shrink") s.shrink = std::stof(v);
        else if (key == "flex-basis") s.basis = length(v);
        else if (key == "width") s.width = length(v);
        else if (key == "height") s.height = length(v);
        else if (key == "min-width") s.min_width = length(v);
        else if (key == "min-height") s.min_height = length(v);
        else if (key == "max-width") s.max_width = length(v);
        else if (key == "max-height") s.max_height = length(v);
        else if (key == "padding") s.padding = edges(v);
        else if (key == "padding-left") s.padding.left = length(v);
        else if (key == "margin") s.margin = edges(v);
        else if (key == "margin-top") s.margin.top = length(v);
        else if (key == "margin-right") s.margin.right = length(v);
        else if (key == "margin-bottom") s.margin.bottom = length(v);
        else if (key == "margin-left") s.margin.left = length(v);
        else if (key == "border-width") {
            // Borders are plain numbers, so the unit of the Length is dropped: widths have to be
            // given in px.
            auto e = edges(v);
            s.border = {e.top.value, e.right.value, e.bottom.value, e.left.value};
        }
        else if (key == "position") s.position = v == "absolute" ? Position::Absolute : Position::Relative;
        else if (key == "left") s.inset.left = length(v);
        else if (key == "right") s.inset.right = length(v);
        else if (key == "top") s.inset.top = length(v);
        else if (key == "bottom") s.inset.bottom = length(v);
        else if (key == "overflow") s.overflow_x = s.overflow_y = v == "hidden" ? Overflow::Hidden : Overflow::Visible;
        else if (key == "aspect-ratio") s.aspect_ratio = std::stof(v);
        else ADD_FAILURE() << "unknown property in fixture: " << key;
    }
    return s;
}

// One page of the fixture. The bounds are listed in preorder, a box before its children, which is
// the order build gives its ids in.
struct LayoutCase {
    std::string name;
    json::Value tree;
    Size viewport;
    std::vector<Bounds> bounds;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of LayoutCase. It makes
// a failure name the case instead of dumping the struct.
void PrintTo(LayoutCase const& c, std::ostream* out) { *out << c.name; }

// Adds the boxes bottom up, since add_box wants the ids of the children, yet records them top
// down. The slot is taken before the children are built and filled afterwards: a root with two
// leaves gets slot 0 and the leaves 1 and 2, though the root is added last. The slot is an index
// because preorder may reallocate as it grows.
LayoutId build(LayoutEngine& engine, json::Value const& node, std::vector<LayoutId>& preorder) {
    auto const& o = *node.object();
    auto slot = preorder.size();
    preorder.emplace_back();
    std::vector<LayoutId> children;
    for (auto const& c : *o.find("children")->array())
        children.push_back(build(engine, c, preorder));
    auto id = engine.add_box(parse_style(*o.find("style")->string()), std::move(children));
    preorder[slot] = id;
    return id;
}

float number(json::Value const& v) { return static_cast<float>(json::read_f64(v).value()); }

// Called while gtest registers the tests, when no test is running that could fail. Text that
// doesn't parse therefore gives an empty list, and TableIsLoaded reports it.
std::vector<LayoutCase> load_cases() {
    std::ifstream in(zorv_fixtures::folder() + "/gui/layout_bounds.json");
    std::stringstream text;
    text << in.rdbuf();
    auto root = json::parse(text.str());
    std::vector<LayoutCase> cases;
    if (!root)
        return cases;
    for (auto const& c : *root->array()) {
        auto const& o = *c.object();
        // The case holds its tree by value, as root is gone once this function returns. Viewport
        // and bounds are filled in below.
        LayoutCase lc{*o.find("name")->string(), *o.find("tree"), {}, {}};
        auto const& vp = *o.find("viewport")->array();
        lc.viewport = {number(vp[0]), number(vp[1])};
        for (auto const& b : *o.find("bounds")->array()) {
            // A box is recorded as x, y, width, height, the order show prints in.
            auto const& r = *b.array();
            lc.bounds.push_back({{number(r[0]), number(r[1])}, {number(r[2]), number(r[3])}});
        }
        cases.push_back(std::move(lc));
    }
    return cases;
}

bool near(Bounds a, Bounds b) {
    auto close = [](float x, float y) { return std::abs(x - y) < 0.05f; };
    return close(a.origin.x, b.origin.x) && close(a.origin.y, b.origin.y) && close(a.size.width, b.size.width) &&
           close(a.size.height, b.size.height);
}

std::string show(Bounds b) {
    std::ostringstream out;
    out << "[" << b.origin.x << ", " << b.origin.y << ", " << b.size.width << ", " << b.size.height << "]";
    return out.str();
}

}

class ChromiumLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ChromiumLayout, MatchesChromiumBounds) {
    auto const& c = GetParam();
    LayoutEngine engine;
    std::vector<LayoutId> preorder;
    auto root = build(engine, c.tree, preorder);
    // The bounds read below are the result of this call, so it has to come after the whole tree is
    // built.
    engine.compute(root, c.viewport);
    // Stops the test here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(preorder.size(), c.bounds.size());
    for (std::size_t i = 0; i < preorder.size(); ++i)
        EXPECT_TRUE(near(engine.bounds(preorder[i]), c.bounds[i]))
            << "box " << i << ": ours " << show(engine.bounds(preorder[i])) << ", Chromium " << show(c.bounds[i]);
}

// The floor also catches a table that loads but has lost cases; raise it as the fixture grows. The
// parameterized tests register as Fixtures/ChromiumLayout, so this plain TEST doesn't clash with
// their fixture class.
TEST(ChromiumLayout, TableIsLoaded) { EXPECT_GE(load_cases().size(), 40u); }

// Case names become part of the test names, so gtest needs them to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, ChromiumLayout, testing::ValuesIn(load_cases()),
                         [](auto const& info) { return info.param.name; });
