// drawer: the state of one render of the Markdown view, handed to every drawing step:
// blocks (their look and spacing), rich text runs and the registration of drawn text with
// the view's selection. Private to the view.
#pragma once

#include "ui/markdown/parse.h"
#include "ui/markdown/view.h"
#include "ui/selection/region.h"
#include "ui/theme/theme.h"

#include "gui/executor.h"

#include <set>

namespace zorv_ui::markdown {

// What walking a block far from the viewport added, to add again in later frames without
// walking it: found again only when the walk would start from the same state.
struct FarBlock {
    std::optional<selection::Joint> join_before, join_after;
    bool in_list_before = false, in_list_after = false;
    std::size_t referenced_before = 0;
    std::vector<selection::Selectable> selectables;
    std::vector<std::vector<Target>> link_targets;  // of each selectable's links
    std::vector<std::vector<Target>> targets;  // of each selectable's links, for this frame's handlers
    std::vector<Place> places;                 // the places the block holds
    std::vector<Place> pending;                // places it hands to the element it is drawn in
    std::vector<std::uint64_t> referenced;     // notes it references first
    std::int64_t ids = 0;                      // element ids it takes
};

// What the view keeps from frame to frame: the parsed text, the height each element of
// the document was laid out at (and at what width), where the view sits in the scrolled
// content, and a place a link asked for before it was drawn.
struct Kept {
    struct Measured {
        float width = 0, height = 0;
    };
    std::shared_ptr<std::string const> text;  // shared with the view that drew it, not copied
    std::shared_ptr<parse::Blocks const> blocks;
    std::vector<std::optional<Measured>> measured;
    std::shared_ptr<std::map<Place, std::size_t> const> place_elements;  // as of the last frame
    float width = 0;
    float view_top = 0;  // the view's top inside the scrolled content
    float drawn_from = 0, drawn_to = 0;  // the part of the view the last build drew, from its top
    float shift = 0;     // how much elements above the viewport grew when first measured this frame
    std::optional<Place> pending;
    int tries = 0;
    // A long text's first part is drawn while the whole is parsed on the pool: the lines
    // not parsed yet, which stand as room below it meanwhile, and the parse under way.
    std::size_t lines_to_come = 0;
    gui::Task parsing;
    std::vector<std::optional<FarBlock>> far;  // by element, for `blocks`
    struct Guesses {
        float width = -1, size = -1;
        std::vector<float> heights;  // by element; below 0 while not guessed
    } guesses;
};

// The text look of the block that draws a run list.
struct RunLook {
    gui::Hsla color;
    float size = 13;
    float line_height = 1.45f;  // times the size
    int weight = 400;
};

struct Drawer {
    Drawer(gui::Window& w, gui::App& a, theme::Theme t) : window(w), app(a), theme(std::move(t)) {}

    gui::Window& window;
    gui::App& app;
    theme::Theme theme;
    std::vector<selection::Selectable> selectables;
    std::vector<std::vector<Target>> link_targets;  // of each selectable's links
    std::optional<gui::Entity<selection::Selection>> selection;
    std::shared_ptr<Places> places;
    std::set<std::uint64_t> referenced;  // notes whose first reference is drawn
    PictureResolver pictures;
    std::optional<gui::ScrollHandle> scroller;
    std::int64_t next_id = 0;
    float text_size = 13;
    int list_depth = 0;
    bool was_in_list = false;
    bool in_table = false;
    std::optional<selection::Joint> join;
    // The document's own elements (one per top-level block) are drawn only near the
    // viewport; these say which element holds each place and how tall each may be.
    int depth = 0;
    std::size_t top_index = 0;
    std::shared_ptr<std::map<Place, std::size_t>> place_elements = std::make_shared<std::map<Place, std::size_t>>();
    std::vector<float> estimates;  // each element's estimated height, its gap included
    float estimate_width = 600;
    std::shared_ptr<Kept> kept;  // with a scroller: elements drawn near the viewport only
    std::shared_ptr<std::vector<float>> element_tops = std::make_shared<std::vector<float>>();  // each element's top inside the view this frame
    // A block far from the viewport is gone through dry: its text is registered with the
    // selection and its places noted, but no elements are built.
    bool dry = false;
    float next_top = 0, skipped = 0, visible_from = 0, visible_to = 0;
    std::optional<std::size_t> wanted;  // the element holding the place a link asked for
    float element_height = 0;
    bool element_known = false;

    // Each drawn block wrapped with its gap above; anchors become places of the next block.
    std::vector<gui::Div> blocks(parse::Blocks const& blocks, gui::Hsla color, bool tight);
    gui::Div rich_text(parse::Runs const& runs, RunLook const& look);
    gui::Div list(parse::List const& list, gui::Hsla color, std::vector<Place> const& places);
    gui::Div code_block(std::string const& code);
    gui::Div table(parse::Table const& table, gui::Hsla color);
    gui::Div alert(parse::AlertKind kind, parse::Blocks const& blocks);
    gui::Div notes(std::vector<parse::Blocks> const& notes);
    gui::Div picture(std::string const& alt, std::string const& source);

    // The element with the given places recorded at its top edge.
    gui::Div marked(gui::Div element, std::vector<Place> places);
    // Registers one block of text; its index, or nothing without a selection.
    std::optional<std::size_t> selectable(selection::SharedText text, std::vector<selection::plain::StandIn> substitutes,
                                          std::vector<selection::Link> links, std::vector<Target> targets = {});
    // Notes that the element being walked holds the place.
    void own(Place const& place);
    std::vector<Place>* noting = nullptr;  // while a far block is recorded, its places
    std::optional<selection::Follow> follow(Target const& target) const;
    // The document's elements near the viewport, each measured as it is laid out, the
    // rest replaced by spacers of their heights; then the element that keeps the scroll
    // position steady and brings a far place asked for to its spot.
    void start_viewport();
    // Whether the next element, of the estimated height, is drawn; a spacer for the ones
    // skipped before it is added first.
    bool near_viewport(float estimate, std::vector<gui::Div>& out);
    gui::Div measured(gui::Div element) const;
    void end_viewport(std::vector<gui::Div>& out);
    gui::Div keeper() const;

    float step(float n) const { return n; }  // lengths "n s": the spacing scale is 1 in every theme

private:
    gui::Div block(parse::Block const& block, gui::Hsla color, std::vector<Place>& pending);
    // A top-level block far from the viewport: its record added again, or the block walked
    // dry and recorded.
    void far_block(parse::Block const& block, gui::Hsla color, std::vector<Place>& pending);
    float estimate_of(parse::Block const& block);
};

// A guess of a block's drawn height at the width, from its lines and kind, for blocks not
// yet laid out.
float estimated_height(parse::Block const& block, float text_size, float width);

// The box with the elements appended as its children.
gui::Div with_children(gui::Div box, std::vector<gui::Div> children);

// Paints the rounded backgrounds of inline code behind a laid-out text: one per line the
// code covers, centred on the line and snapped to device pixels.
void paint_pills(selection::BlockLayout const& layout, std::string_view text,
                 std::vector<selection::ByteRange> const& code_ranges, theme::Theme const& theme, gui::Window& window,
                 float size);

// A text with styled runs as a measured element: laid out at its width (or unwrapped),
// its layout written into the cell at prepaint, its glyphs painted.
gui::Div styled_text(gui::Window& window, selection::SharedText text, std::vector<gui::TextRun> runs, float size,
                     float line_height, bool wrap, selection::LayoutCell cell);

}
