// The ghost: the copy of a carried box that follows the pointer above everything in the
// window, drawn by the view the box was lifted from while the box is in its tree. Its
// boxes are drawn inert (they listen to nothing and join no carry). While carried it
// takes the box's lift look (its `lift` prop, else the lifted shadow) and grows by the
// look's `scale`, from the box's own look; once let go it goes back to the box's look as
// it glides to where it lands or back home.
#include "ui/app_view/drawing.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/drag/ghost.h"
#include "ui/app_view/moves/motions.h"
#include "ui/theme/themed.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::app_view {

namespace json = zorv_core::json;

namespace drag {

json::Object ghost_props(zorv_core::tree::Props const& own, bool carrying) {
    static constexpr std::string_view left_out[] = {"layout", "animate", "accepts", "exit", "drag", "layoutId", "dragItem"};
    json::Object copy;
    for (auto const& m : own.members) {
        if (m.key.starts_with("on") || std::find(std::begin(left_out), std::end(left_out), m.key) != std::end(left_out))
            continue;
        copy.add(m.key, m.value);
    }
    auto const* lift_prop = own.find("lift");
    json::Value const lift = lift_prop ? *lift_prop : json::Value(json::Object{}.add("shadow", "lifted"));
    json::Object enter;
    if (auto const* look = lift.object())
        for (auto const& m : look->members) {
            if (m.key == "x" || m.key == "y")
                enter.add(m.key, 0);
            else if (m.key == "opacity")
                enter.add(m.key, 1);
            else if (m.key == "bg" || m.key == "radius") {
                if (auto const* v = own.find(m.key))
                    enter.add(m.key, *v);
            } else if (m.key == "shadow") {
                auto const* v = own.find("shadow");
                enter.add(m.key, v && v->data == json::Value::Data(true));
            }
        }
    copy.add("animate", carrying ? lift : json::Value(json::Object{}));
    copy.add("enter", std::move(enter));
    return copy;
}

gui::Div above_at(gui::Point at, int priority) {
    return gui::div()
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .on_place([at](gui::Bounds bounds, gui::Window&, gui::App&) {
            return gui::Point{at.x - bounds.origin.x, at.y - bounds.origin.y};
        })
        .deferred(priority);
}

float ghost_growth(zorv_core::tree::Props const& own, bool carrying) {
    if (!carrying)
        return 0;
    auto const* lift = own.find("lift");
    auto const* look = lift ? lift->object() : nullptr;
    auto const* scale = look ? look->find("scale") : nullptr;
    auto const s = scale ? motion::props::finite(*scale) : std::nullopt;
    return s ? std::clamp(*s, 0.9f, 1.2f) - 1 : 0;
}

}

namespace {

// How the ghost's growth glides: the lift look's transition, else the box's own, else the
// smooth spring; of it the timing named for "scale", else its common one.
motion::How growth_how(zorv_core::tree::Props const& own) {
    json::Value const* transition = nullptr;
    if (auto const* lift = own.find("lift"); lift && lift->object())
        transition = lift->object()->find("transition");
    if (!transition)
        transition = own.find("transition");
    if (!transition)
        return *motion::How::preset("smooth");
    auto const read = motion::Transition::read(*transition);
    return motion::Transition::how_of(read, "scale");
}

theme::Theme grown(theme::Theme theme, float by) {
    float const f = 1 + by;
    theme.radii = {theme.radii.sm * f, theme.radii.md * f, theme.radii.lg * f, theme.radii.xl * f};
    for (auto& size : theme.text_scale)
        size *= f;
    theme.scale *= f;
    return theme;
}

}

std::optional<gui::Element> Drawing::ghost() {
    if (inert)
        return std::nullopt;
    auto& motions = *view.m_moves;
    auto& board = *view.m_board;
    auto const* node = board.carry ? view.m_tree.node(board.carry->source.second) : nullptr;
    if (!board.carry || board.carry->outside || board.carry->source.first != view.m_view_id || !node || node->is_text()) {
        // A carry that ended leaves no look behind for the next one.
        if (motions.has(drag::ghost_node))
            motions.forget(drag::ghost_node);
        return std::nullopt;
    }
    auto& carry = *board.carry;
    auto const now = window.frame_instant();
    bool const carrying = carry.state == drag::State::Carrying;
    // Let go, the ghost glides; ghost_at reads where it is now.
    if (!carrying && motion::Glide::sample(carry.ghost, now).second)
        window.request_animation_frame();
    gui::Point const at = carry.ghost_at();

    // Growth glides to the lift look's scale while carried, and back to 1.
    float const growth_target = drag::ghost_growth(node->props, carrying);
    if (growth_target != carry.growth_target || (!carry.growth.track && carry.growth.at[0] != growth_target)) {
        carry.growth_target = growth_target;
        auto const how = growth_how(node->props);
        if (app.reduce_motion() && !how.essential) {
            carry.growth = motion::Glide{};
            carry.growth.at = {growth_target, 0};
        } else {
            carry.growth.rest = 0.001f;
            motion::Glide::aim(carry.growth, {growth_target, 0}, how, now);
        }
    }
    auto const [growth_at, growing] = motion::Glide::sample(carry.growth, now);
    if (growing)
        window.request_animation_frame();
    float const growth = growth_at[0];

    auto const copy_props = drag::ghost_props(node->props, carrying);
    auto const shown = motions.shown(moves::NodeArgs{drag::ghost_node, copy_props, std::nullopt, 0, std::nullopt});
    if (motions.moved())
        window.request_animation_frame();

    Paint grown_paint = paint;
    grown_paint.theme = grown(paint.theme, growth);
    auto const& theme = grown_paint.theme;
    props::Reader read(copy_props, theme, paint.app_colour);
    auto layout = read.layout();
    // The layout's pixels are the theme's: the grown theme's scale grows the drawn size.
    float const scale = std::max(paint.theme.scale, 1e-6f);
    layout.width = kit::SizeSpec::of_px(carry.size.width / scale);
    layout.height = kit::SizeSpec::of_px(carry.size.height / scale);
    layout.grow.reset();
    layout.shrink = false;
    layout.min_width = layout.max_width = layout.min_height = layout.max_height = std::nullopt;
    layout.background.reset();
    layout.radius.reset();
    layout.shadow = false;

    Drawing copy{view, grown_paint, window, app, depth};
    copy.inert = true;
    auto box = layout.apply(gui::div().id("carry-ghost"), theme);
    if (shown.background)
        box = std::move(box).bg(*shown.background);
    box = std::move(box).rounded(shown.radius * (1 + growth)).shadow(moves::Shown::shadows(shown, theme));
    if (shown.opacity < 1)
        box = std::move(box).opacity(shown.opacity);
    box = std::move(box).children(copy.children(carry.source.second));
    // Grown about its middle.
    gui::Point const corner{at.x - carry.size.width * growth / 2 + shown.x, at.y - carry.size.height * growth / 2 + shown.y};
    return theme::themed(gui::Element(drag::above_at(corner, gui::drag_priority).child(std::move(box))), theme);
}

}
