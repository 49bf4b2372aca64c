// drawing: one frame's walk over the mirrored tree, turning each node into its kit
// element. Private to the app view: made by render() for one frame and dropped after.
//
// The walk recurses once per level of the app's tree, so it stops at max_depth: a deeper
// node draws as an empty box instead of exhausting the UI thread's stack.
#pragma once

#include "ui/app_view/app_view.h"

#include "gui/element.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv_ui::app_view {

// What a live box's place hook found this frame: the size the box is drawn at (its
// laid-out size while nothing glides) and whether its children are clipped to it.
struct DrawnBox {
    gui::Size size;
    bool clip = false;
    bool placed = false;
};

namespace pointer {
struct Listens;
}

// A live box's place in the tree and how it is placed as it is laid out (moving_box.cpp).
struct LiveBox;
struct Placing;

struct Drawing {
    static constexpr int max_depth = 200;

    AppView const& view;
    Paint const& paint;
    gui::Window& window;
    gui::App& app;
    int depth = 0;
    // The first child drawn under each parent drawn so far, asides counted.
    std::unordered_map<tree::NodeId, tree::NodeId> first_placed = {};
    // Raised while the carried copy of a box is drawn: its boxes listen to nothing and
    // take no part in carrying.
    bool inert = false;

    gui::Element element(tree::NodeId id);
    std::vector<std::pair<tree::NodeId, gui::Element>> keyed_children(tree::NodeId id);
    std::vector<gui::Element> children(tree::NodeId id);
    // The rows of a long List or column, built only where they can be seen; none when the
    // container is drawn whole (see AppView::long_list).
    std::optional<kit::ListRows> long_rows(tree::NodeId id);

    // By kind (draw.cpp, draw_controls.cpp).
    gui::Element box(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element card(tree::NodeId id, props::Reader const& read);
    gui::Element list(tree::NodeId id, props::Reader const& read);
    gui::Element tab(tree::NodeId id, props::Reader const& read);
    gui::Element drop_zone(tree::NodeId id, props::Reader const& read);
    // The drawn box placed, faded and coloured by its motion this frame (moving_box.cpp).
    gui::Element moving_box(tree::NodeId id, gui::Element drawn, props::Reader const& read);
    LiveBox live_box(tree::NodeId id, tree::Node const& node, props::Reader const& read) const;
    // The box hearing the pointer for the app, and for a carry when it can be carried.
    gui::Div listening(gui::Div out, tree::NodeId id, tree::Node const& node, LiveBox const& box,
                       pointer::Listens const& listens);
    Placing placing_of(tree::NodeId id, tree::Node const& node, LiveBox const& box, gui::Point offset,
                       std::shared_ptr<DrawnBox> drawn);
    // Puts an accepting container, and a box that can be carried, on the carry board as
    // they are laid out.
    gui::Div on_the_board(tree::NodeId id, tree::Node const& node, props::Reader const& read, gui::Div box, bool lifted,
                          std::shared_ptr<DrawnBox const> drawn);
    // Where the thing being carried sits among the container's children, when it is one.
    std::optional<std::size_t> carried_index_in(tree::NodeId container) const;
    // The box, clipped to the part of its room that is open while its room opens or closes.
    gui::Element in_its_room(tree::NodeId id, std::optional<tree::NodeId> parent, gui::Div box);
    // The carried copy of the box a carry was lifted from in this view, following the
    // pointer above everything (drag/ghost.cpp); none without such a carry.
    std::optional<gui::Element> ghost();
    // The line where a carried thing would land, when the board chose a container of
    // this view that lands things on a line (drag/marker.cpp).
    std::optional<gui::Element> landing_marker();
    gui::Element keyed_box(tree::NodeId id, gui::Element inner, props::Reader const& read, bool card);
    gui::Element page(tree::NodeId id, props::Reader const& read);
    gui::Element scroll(tree::NodeId id, props::Reader const& read);
    gui::Element text(tree::NodeId id, props::Reader const& read);
    gui::Element display(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element table(tree::NodeId id, props::Reader const& read);
    gui::Element image(tree::NodeId id, props::Reader const& read);
    gui::Element media(tree::NodeId id);
    gui::Element video(tree::NodeId id, MediaPlayer const& record, media::PlaybackState const& state);
    gui::Div media_bar(tree::NodeId id, MediaPlayer const& record, media::PlaybackState const& state, gui::Hsla ground);
    gui::Element canvas(tree::NodeId id, props::Reader const& read);
    gui::Element chart(tree::NodeId id, props::Reader const& read);
    gui::Element zoom(tree::NodeId id, props::Reader const& read);
    // Where the Zoom's children lay in the last frame, in its plane, for the navigator to fit.
    void measure_zoom_content(tree::NodeId id, canvas::Navigator const& navigator);
    gui::Element capture(tree::NodeId id);
    gui::Element markdown(tree::NodeId id, std::string text);
    gui::Element button(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element text_input(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element number_field(tree::NodeId id, props::Reader const& read);
    gui::Element editor(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element toggle(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element choice(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element tabs(tree::NodeId id, props::Reader const& read);
    gui::Element slider(tree::NodeId id, props::Reader const& read);
    gui::Element picker(tree::NodeId id, tree::Node const& node, props::Reader const& read);
    gui::Element anchor(tree::NodeId id, tree::Node const& node);
    // A menu's anchor opens and closes it on a click (overlays/menus.cpp).
    gui::Div opens_from_anchor(tree::NodeId id, tree::Node const& node, gui::Div anchor);
    gui::Element part(tree::NodeId id, tree::Node const& node);

    std::string element_id(tree::NodeId id) const;
    // A press handler when the prop is JSON true at this draw, else none.
    kit::PressHandler press_if(tree::NodeId id, props::Reader const& read, std::string_view prop) const;
};

// The height of a media player's control bar: 29, 34 or 39 px by the theme's density.
float media_bar_height(theme::Theme const& theme);

// Any element without content and without a size of its own.
gui::Element empty_box();

}
