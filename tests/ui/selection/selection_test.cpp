/*
 * Feeds mouse events and offsets to the selection code and checks the selected range, the copied
 * text, the highlight rectangles and which links are followed. A press sets the anchor and the
 * unit of selection, drags move the other end, and a release may return a link to follow. Most
 * tests build blocks by hand with a fixed-width shaper, so a pixel position converts directly to a
 * text offset. The link and layout tests at the end run in a headless window instead.
 */
#include "ui/selection/selection.h"

#include "ui/selection/region.h"
#include "ui/selection/text.h"

#include "core/log.h"
#include "gui/headless/host.h"
#include "gui/url_opener.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::selection;

// The monospace shaper at size 10: every character 6 px wide; rows 20 px high.
constexpr float char_width = 6, row = 20;

SharedText shared(std::string text) { return std::make_shared<std::string const>(std::move(text)); }

// Builds the layout a block would have on screen: one shaped line for each line of the text,
// stacked downward from the origin. A text without a line break, even an empty one, still gives
// one line.
BlockLayout layout_of(std::string const& text, gui::Point origin, std::optional<float> wrap = {}) {
    gui::MonospaceShaper shaper;
    BlockLayout layout{{origin, {0, 0}}, row, {}};
    std::size_t start = 0;
    float width = 0, height = 0;
    while (true) {
        auto end = text.find('\n', start);
        // The line break itself is not shaped, but it still counts in text offsets: in "ab\ncd"
        // the "c" is at 3.
        auto line = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        gui::TextRun run{line.size(), {}, gui::black(), {}, {}, {}};
        layout.lines.emplace_back(shaper.shape_line(line, 10, std::span(&run, 1)), line, wrap, row);
        width = std::max(width, layout.lines.back().size().width);
        // A wrapped line is as high as all its rows together, so the total is summed from the
        // lines and not counted as one row each.
        height += layout.lines.back().size().height;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    layout.bounds.size = {wrap.value_or(width), height};
    return layout;
}

Block block(std::string text, Joint joint, gui::Point origin, std::vector<Link> links = {}) {
    // The layout has to be made first, because the next statement moves the text away.
    auto layout = layout_of(text, origin);
    return Block{Selectable{{}, shared(std::move(text)), joint, std::move(links)}, std::move(layout)};
}

gui::MouseDownEvent down(float x, float y, int clicks = 1, bool shift = false) {
    gui::MouseDownEvent e;
    e.position = {x, y};
    e.click_count = clicks;
    e.modifiers.shift = shift;
    return e;
}
gui::MouseMoveEvent drag(float x, float y) { return {{x, y}, gui::MouseButton::Left, {}}; }
gui::MouseUpEvent up(float x, float y) {
    gui::MouseUpEvent e;
    e.position = {x, y};
    return e;
}

// The range is stored as anchor and moving end, which may run backward; it is put in text order
// before copying. No range copies as empty text.
std::string copied(Selection const& s) {
    auto range = Selection::ordered(s);
    return range ? Selection::plain_text(s, range->first, range->second) : "";
}

// "one two three" on the first row, "four five" below it.
Selection two_paragraphs() {
    Selection s;
    // Rows are 20 px high, so the blocks cover y from 0 to 20 and from 40 to 60, with a gap
    // between them. A y of 5 hits the first and 45 the second.
    s.blocks = {block("one two three", Joint::Paragraph, {0, 0}), block("four five", Joint::Paragraph, {0, 40})};
    return s;
}

TEST(Selection, SingleClickSelectsNothing) {
    auto s = two_paragraphs();
    ASSERT_TRUE(Selection::press_at(s, down(5 * char_width, 5)));
    // An x of 30 at 6 px a character is offset 5. The press sets an anchor with both ends on it,
    // so there is a range but nothing to copy.
    EXPECT_EQ(s.range, std::pair(Spot{0, 5}, Spot{0, 5}));
    EXPECT_EQ(copied(s), "");
}

TEST(Selection, DoubleClickSelectsAWordAndDragsWordByWord) {
    auto s = two_paragraphs();
    Selection::press_at(s, down(9 * char_width, 5, 2));  // inside "three"
    EXPECT_EQ(copied(s), "three");
    // Offset 1 is inside "one", so the moving end goes to that word's start at 0. For "three" to
    // stay selected, the anchor has to switch from its start at 8 to its end at 13.
    EXPECT_TRUE(Selection::drag_to(s, drag(1 * char_width, 5)));  // back into "one"
    EXPECT_EQ(s.range, std::pair(Spot{0, 13}, Spot{0, 0}));  // the anchor is the pressed word's end
    EXPECT_EQ(copied(s), "one two three");
    EXPECT_FALSE(Selection::drag_to(s, drag(1 * char_width, 5)));  // no change, no redraw
}

TEST(Selection, TripleClickSelectsTheBlockAndDragsBlockByBlock) {
    auto s = two_paragraphs();
    Selection::press_at(s, down(3, 5, 3));
    EXPECT_EQ(copied(s), "one two three");
    // The drag reaches the second block only near its start, yet all of it is taken, since the
    // press chose whole blocks as the unit.
    Selection::drag_to(s, drag(3, 45));
    EXPECT_EQ(copied(s), "one two three\n\nfour five");
}

TEST(Selection, ShiftClickExtendsFromTheAnchor) {
    auto s = two_paragraphs();
    Selection::press_at(s, down(4 * char_width, 5));
    Selection::release(s, up(4 * char_width, 5));
    // The anchor stays at offset 4, before "two", from the click that was already released. The
    // shift press only moves the other end, to just after "four".
    Selection::press_at(s, down(4 * char_width, 45, 1, true));
    EXPECT_EQ(copied(s), "two three\n\nfour");
    Selection::press_at(s, down(1, 45, 2, true));  // a double click with shift selects a word
    EXPECT_EQ(copied(s), "four");
}

TEST(Selection, AMoveWithoutTheButtonEndsThePress) {
    auto s = two_paragraphs();
    Selection::press_at(s, down(0, 5));
    // A move that reports no button means the release was never delivered. The press is dropped,
    // so the drag below, even with the button held, does not resume it.
    EXPECT_FALSE(Selection::drag_to(s, gui::MouseMoveEvent{{30, 5}, std::nullopt, {}}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.press));
    EXPECT_FALSE(Selection::drag_to(s, drag(30, 5)));
}

TEST(Selection, LinksAreFollowedOnlyWhenPressedAndReleasedOnThemWithoutSelecting) {
    // Offsets 0 to 3 are "one" and 4 to 7 are "two", leaving the space between them outside both
    // links.
    Link first{Follow{WebAddress{"https://one.example"}}, {0, 3}};
    Link second{Follow{WebAddress{"https://two.example"}}, {4, 7}};
    // Each scenario starts from a fresh selection, as presses and drags leave state behind that
    // would affect the next one.
    auto make = [&] {
        Selection s;
        s.blocks = {block("one two", Joint::Paragraph, {0, 0}, {first, second})};
        return s;
    };
    auto s = make();
    Selection::press_at(s, down(1 * char_width, 5));
    auto follow = Selection::release(s, up(2 * char_width, 5));
    ASSERT_TRUE(follow);
    EXPECT_EQ(std::get<WebAddress>(follow->target).url, "https://one.example");

    s = make();
    Selection::press_at(s, down(1 * char_width, 5));
    Selection::drag_to(s, drag(6 * char_width, 5));
    EXPECT_FALSE(Selection::release(s, up(6 * char_width, 5)));  // it selected instead

    s = make();
    Selection::press_at(s, down(1 * char_width, 5));
    // No drag is sent in between, so nothing is selected. Only the release at offset 5, on the
    // second link, keeps the first from being followed.
    EXPECT_FALSE(Selection::release(s, up(5 * char_width, 5)));  // released on the other link
}

TEST(Selection, SpotsAboveBelowAndBesideBlocks) {
    Selection s;
    // On screen "first" covers y 0 to 20, the two-row cell 40 to 80, "b" beside it from x 100 only
    // 40 to 60, and "end" 100 to 120.
    s.blocks = {block("first", Joint::Paragraph, {0, 0}), block("tall\ncell", Joint::Paragraph, {0, 40}),
                block("b", Joint::Beside, {100, 40}), block("end", Joint::Line, {0, 100})};
    EXPECT_EQ(Selection::spot_at(s.blocks, false, 3, 30), (Spot{1, 0}));  // between blocks: the next one's start
    EXPECT_EQ(Selection::spot_at(s.blocks, false, 3, 500), (Spot{3, 3}));  // below all: the last block's end
    // Below the short second cell, still inside the taller first one's rows, in the second
    // cell's column: the second cell.
    EXPECT_EQ(Selection::spot_at(s.blocks, false, 103, 70)->block, 2u);
    // The same height in the first column hits that cell's second row. "tall" and its line break
    // take offsets 0 to 4, so "cell" starts at 5.
    EXPECT_EQ(Selection::spot_at(s.blocks, false, 3, 70), (Spot{1, 5}));
    // A block without a layout has no place on screen. When none has one, there is no spot at all,
    // rather than a default one.
    s.blocks[0].layout.reset();
    s.blocks[1].layout.reset();
    s.blocks[2].layout.reset();
    s.blocks[3].layout.reset();
    EXPECT_FALSE(Selection::spot_at(s.blocks, false, 3, 3));
}

TEST(Selection, CopiesAcrossParagraphsItemsAndTableCells) {
    Selection s;
    // A joint says how a block is separated from the one before it: Paragraph by an empty line,
    // Line by a line break, Beside by a tab. The first block's joint adds nothing, as no text
    // comes before it.
    s.blocks = {block("Intro text", Joint::Paragraph, {0, 0}), block("an item", Joint::Line, {0, 20}),
                block("cell a", Joint::Paragraph, {0, 40}), block("cell b", Joint::Beside, {100, 40})};
    EXPECT_EQ(Selection::plain_text(s, {0, 6}, {3, 6}), "text\nan item\n\ncell a\tcell b");
    EXPECT_EQ(Selection::plain_text(s, {0, 6}, {0, 99}), "text");  // offsets beyond the text are limited
}

TEST(Selection, StandInsCopyWholeOrAsShown) {
    // The displayed ":smile:" takes offsets 4 to 11 and is copied as the emoji when the range
    // covers all of it.
    std::vector<plain::Piece> blocks{{shared("see :smile: here"), {plain::StandIn{shared("😄"), {4, 11}}}, Joint::Paragraph}};
    EXPECT_EQ(plain::plain_text(blocks, {0, 0}, {0, 16}), "see 😄 here");
    EXPECT_EQ(plain::plain_text(blocks, {0, 6}, {0, 16}), "mile: here");  // cut by the start: the displayed part
    blocks[0].replacements[0].text = shared("");
    EXPECT_EQ(plain::plain_text(blocks, {0, 6}, {0, 16}), " here");  // an empty stand-in copies nothing
    EXPECT_EQ(plain::plain_text(blocks, {0, 0}, {0, 16}), "see  here");
    // The accented letter takes two bytes in UTF-8, so offset 1 falls inside it. Copying from
    // there would give broken text.
    std::vector<plain::Piece> accented{{shared("é!"), {}, Joint::Paragraph}};
    EXPECT_EQ(plain::plain_text(accented, {0, 1}, {0, 3}), "é!");  // a cut inside a character moves back
}

TEST(Selection, HighlightReachesPastASelectedLineBreak) {
    auto layout = layout_of("ab\ncd", {10, 0});
    // Offsets 1 to 4 cover "b", the line break and "c". The selected break shows as a quarter row,
    // 5 px, after the "b", making the first rectangle 11 px wide.
    auto rects = highlight(layout, 1, 4);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (gui::Bounds{{10 + char_width, 0}, {char_width + row / 4, row}}));
    EXPECT_EQ(rects[1], (gui::Bounds{{10, row}, {char_width, row}}));

    auto wrapped = layout_of("aaa bbb", {0, 0}, 4 * char_width);  // wraps after "aaa "
    // A wrap adds no character, so offsets run on across it: the second row holds "bbb" from
    // offset 4, and 4 to 6 is two characters, 12 px.
    auto across = highlight(wrapped, 2, 6);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_FLOAT_EQ(across[1].origin.y, row);
    EXPECT_FLOAT_EQ(across[1].origin.x, 0);
    EXPECT_FLOAT_EQ(across[1].size.width, 2 * char_width);
}

TEST(Links, OnlyWebAndMailAddressesOpen) {
    // An address needs more than an accepted scheme: a web address must name a host after "//",
    // and a mail link must have something after its colon. Spaces make an address unusable, even a
    // leading one.
    struct Case {
        char const* url;
        bool openable;
    } const cases[] = {
        {"https://example.com/a?b#c", true},
        {"http://example.com", true},
        {"HTTPS://Example.com", true},  // schemes are case-insensitive
        {"mailto:someone@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"httpsx://example.com", false},  // parsed, not prefix-matched
        {"https:example.com", false},
        {"https://", false},
        {"https://user@", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"mailto:", false},
        {"", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(is_openable(c.url), c.openable) << c.url;
}

TEST(Links, FollowHandsOnlyOpenableAddressesToTheOpener) {
    gui::headless::Host host;
    auto window = host.open({100, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); });
    Follow::run(Follow{WebAddress{"file:///etc/passwd"}}, window->window(), host.app());
    Follow::run(Follow{WebAddress{"https://example.com"}}, window->window(), host.app());
    // The headless opener records what it is given, so the file address being absent shows that it
    // was stopped before the opener.
    EXPECT_EQ(host.app().global<gui::UrlOpener>().opened, std::vector<std::string>{"https://example.com"});
    int called = 0;
    // A link can hold a callback instead of an address. It runs within the call itself, so the
    // count can be checked straight after.
    auto handler = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
        [&](gui::Window&, gui::App&) { ++called; });
    Follow::run(Follow{handler}, window->window(), host.app());
    EXPECT_EQ(called, 1);
}

// A refused address may carry a token, and a text without a scheme may be one: the log
// names only a real scheme.
TEST(Links, ARefusedAddressIsLoggedByItsSchemeAlone) {
    gui::headless::Host host;
    auto window = host.open({100, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); });
    std::vector<std::string> logged;
    zorv_core::log::set_sink([&](zorv_core::log::Level, std::string_view text) { logged.emplace_back(text); });
    // The last address does have a colon, but a scheme can't contain a space, so "bearer secret"
    // must not be logged as if it were one.
    for (char const* url : {"file:///home/p/token-in-path", "sk_live_token_without_colon", "bearer secret: x"})
        Follow::run(Follow{WebAddress{url}}, window->window(), host.app());
    // The sink writes into a local vector, so it has to be removed before the test returns; a
    // later log message would otherwise reach a destroyed object.
    zorv_core::log::set_sink(nullptr);
    std::string const refused = " was not opened: only http, https and mailto addresses are";
    EXPECT_EQ(logged, (std::vector<std::string>{"selection: a link with the scheme \"file\"" + refused,
                                                "selection: a link without a scheme" + refused,
                                                "selection: a link without a scheme" + refused}));
}

}

// A selectable text keeps its layout between frames; a new text is laid out anew, never
// drawn with the lines of the old one.
TEST(SelectableTextLayout, FollowsItsText) {
    gui::headless::Host host;
    std::string text = "one";
    // The text is captured by reference and the id "said" stays the same, so changing the variable
    // shows the same element a new text while its kept layout is still there.
    auto window = host.open({400, 100}, [&](gui::Window& w, gui::App& app) {
        return gui::Element(gui::div().w(300).flex().flex_col().child(zorv_ui::selection::render({"said", shared(text)}, w, app)));
    });
    auto frame = [&] {
        // Without the refresh nothing asks for a new frame, and the pixels read below could be
        // those of the last one.
        window->window().refresh();
        window->run_until_idle();
        return window->raster().pixels;
    };
    auto one = frame();
    EXPECT_EQ(frame(), one) << "the same text draws the same";
    text = "two words";
    auto two = frame();
    EXPECT_NE(two, one);
    text = "one";
    // Going back to the first text must restore its exact pixels, which would fail if the lines of
    // "two words" were kept.
    EXPECT_EQ(frame(), one);
}
