/*
 * Draws a row of options as a segmented track or a tab bar, and turns clicks and key actions into
 * calls of the caller's handler with an option's value. Both builders look up the chosen index
 * from the value they are given, mark that option and wire the others to clicks; key actions go
 * through `stepped`. Nothing here changes the chosen value, so the row looks different only once
 * the caller passes a new one. Tabs also record their places as they are laid out, and `update`
 * reads those places on a later frame to move the underline.
 */
#include "ui/controls/choice.h"

#include "ui/controls/chosen.h"
#include "ui/controls/keys.h"
#include "ui/kit/button.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::controls {

namespace {

// The four key actions on a row of options: each reports the option it finds unless
// that is the chosen one. Bubble phase only.
template <class Option>
std::vector<std::string> values_of(std::vector<Option> const& options) {
    std::vector<std::string> values;
    for (auto const& o : options)
        values.push_back(o.value);
    return values;
}

gui::Div step_actions(gui::Div box, std::vector<std::string> values, std::optional<std::size_t> chosen,
                      Handler<std::string> const& change) {
    // The four closures share one list through this pointer, so it lives as long as the last of
    // them and is not copied into each.
    auto shared = std::make_shared<std::vector<std::string> const>(std::move(values));
    auto act = [shared, chosen, change](Step step) {
        // The event parameter is generic because the same body serves four action types.
        return [shared, chosen, change, step](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            auto found = stepped(step, chosen, shared->size());
            // With the first option chosen, Previous finds index 0 again, which equals `chosen`,
            // so the handler is not called. An empty row finds none and stops before the index is
            // used.
            if (found && found != chosen)
                (*change)((*shared)[*found], w, a);
        };
    };
    return std::move(box)
        .on_action<Previous>(act(Step::Previous))
        .on_action<Next>(act(Step::Next))
        .on_action<First>(act(Step::First))
        .on_action<Last>(act(Step::Last));
}

gui::Div clicked(gui::Div box, Handler<std::string> const& change, std::string const& value) {
    // Handler and value are captured by copy, since the click comes after the frame's options may
    // be gone.
    return std::move(box).on_click([change, value](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
        (*change)(value, w, a);
    });
}

// Draws nothing; writes the box's bounds into the cell once laid out.
gui::Div measuring(std::shared_ptr<gui::Bounds> cell) {
    // Absolute and full size, it covers its parent without taking room in the row. The parent has
    // to be `relative`, or the bounds written would be those of some outer box.
    return gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().on_prepaint(
        [cell](gui::Bounds b, gui::Window&, gui::App&) {
            *cell = b;
            return std::any();
        });
}

}

// An invisible copy at weight 500 takes up the space, and the visible label lies over it, centred,
// so its own weight cannot change the width. Going from 400 to 500 when chosen leaves the
// neighbours where they were. A `weight_choice` outside 0 to 3 is clamped and cannot index past
// the table.
gui::Div steady_label(std::string const& label, int weight_choice) {
    static constexpr int weights[] = {400, 500, 600, 700};
    int const weight = weights[std::clamp(weight_choice, 0, 3)];
    return gui::div()
        .relative()
        .child(gui::div().invisible().font_weight(500).child(gui::text(label)))
        .child(gui::div()
                   .absolute()
                   .top(gui::px(0))
                   .left(gui::px(0))
                   .right(gui::px(0))
                   .flex()
                   .flex_row()
                   .justify(gui::Justify::Center)
                   .font_weight(weight)
                   .child(gui::text(label)));
}

// Gives an index below `count`, or none for an empty row. Without a choice, Previous starts at the
// last option and Next at the first. With 4 options and index 3 chosen, Next gives min(4, 3) = 3,
// the same index, which the key actions take as nothing to report. A `chosen` past the end is
// pulled back to the last index.
std::optional<std::size_t> stepped(Step step, std::optional<std::size_t> chosen, std::size_t count) {
    if (count == 0)
        return std::nullopt;
    // Only after the zero check: 0 - 1 would wrap round in an unsigned type.
    std::size_t const last = count - 1;
    switch (step) {
    case Step::Previous: return chosen ? (*chosen == 0 ? 0 : std::min(*chosen - 1, last)) : last;
    case Step::Next: return chosen ? std::min(*chosen + 1, last) : 0;
    case Step::First: return 0;
    case Step::Last: return last;
    }
    return std::nullopt;
}

gui::Div Segmented::into_any_element(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    float const s = theme.scale;
    auto const focus = kit::controls::keyboard_focus(id, window);
    bool const enabled = !disabled;
    // Dropping the handler here lets the checks of `on_change` below cover both a disabled control
    // and a caller that set none.
    auto const on_change = enabled ? change : nullptr;
    auto const chosen = chosen_index(options, value);

    auto track = gui::div()
                     .id(id)
                     .flex()
                     .flex_row()
                     .flex_shrink_none()
                     .items_center()
                     .p(2 * s)
                     .gap(2 * s)
                     .rounded(theme.radii.md * 8 / 9)
                     .bg(theme.sunk)
                     .border(1, theme.line)
                     .accessible({gui::Role::RadioGroup, "", {}, {}, disabled, false, {}});
    if (enabled && keyboard_focused(window, focus))
        track = std::move(track).shadow({focus_ring(theme)});
    float const height = by_density(theme, 20.0f, 24.0f, 28.0f) * s;
    float const side = by_density(theme, 8.0f, 9.0f, 10.0f) * s;
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto const& option = options[i];
        // An optional compared with an index: without a chosen option this is false for every
        // segment.
        bool const is_chosen = chosen == i;
        bool const hoverable = enabled && !is_chosen;
        auto const ink = is_chosen ? theme.ink : theme.muted;
        auto segment = kit::sans(gui::div(), theme)
                           .id("segment", static_cast<std::int64_t>(i))
                           .group("zorv-segment")
                           .accessible({gui::Role::Radio, option.label, is_chosen, {}, disabled, is_chosen, {}})
                           .flex()
                           .flex_row()
                           .flex_shrink_none()
                           .items_center()
                           .justify(gui::Justify::Center)
                           .h(height)
                           .px_(side)
                           .gap(5 * s)
                           .rounded(theme.radii.sm)
                           .text_size(body_part(theme, 12))
                           .line_height(1.45f)
                           .font_weight(is_chosen ? 500 : 400)
                           .whitespace_nowrap()
                           .text_color(ink);
        if (is_chosen)
            segment = std::move(segment).bg(theme.panel).shadow(Theme::shadow_selected(theme));
        if (hoverable)
            segment = std::move(segment).hover({{}, {}, theme.ink2, {}}).active({{}, {}, theme.ink, {}});
        if (option.icon)
            segment = std::move(segment).child(gui::svg(std::string(icons::svg(*option.icon)), ink).w(13 * s).h(13 * s).flex_shrink_none());
        // An option with only an icon gets no label child, as even an empty one would bring the
        // gap with it.
        if (!option.label.empty())
            segment = std::move(segment).child(steady_label(option.label, is_chosen ? 1 : 0));
        // The chosen segment takes no click, so pressing it does not report the value the caller
        // already has.
        if (on_change && !is_chosen)
            segment = clicked(std::move(segment), on_change, option.value);
        track = std::move(track).child(std::move(segment));
    }
    // A disabled track gets neither focus nor a key context, so the keyboard passes it by.
    if (enabled) {
        track = std::move(track).track_focus(focus).key_context(segmented_context);
        if (on_change)
            track = step_actions(std::move(track), values_of(options), chosen, on_change);
    } else {
        track = std::move(track).opacity(0.5f);
    }
    return gui::div().flex().flex_row().items_center().child(std::move(track));
}

namespace tabs {

namespace {
constexpr double glide_seconds = 0.22;

// The left edge is taken relative to the row, because the bar is positioned inside the row: a cell
// at 140 in a row at 100 gives 40. The index must lie within `cells`.
Place place_of(Underline const& u, std::size_t i) {
    auto const& b = *u.cells[i];
    return {b.left() - u.row->left(), b.size.width};
}

// A cubic ease-out, fast at first and slow at the end: after 0.11 s, t is 0.5 and the result 1 -
// 0.125 = 0.875. `started` must hold a value. Negative elapsed time counts as zero, and time past
// the duration gives 1.
double eased(std::optional<gui::Instant> started, gui::Instant now) {
    double const elapsed = std::max(0.0, (now - *started).in_seconds());
    double const t = std::min(elapsed / glide_seconds, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}

// Meant to run once a frame, before the tabs are built: it sizes `cells`, notes a change of
// target, then works out the bar's place. The places it reads come from an earlier layout, as this
// frame's does not exist yet.
std::optional<Place> update(Underline& u, std::size_t count, std::optional<std::size_t> chosen, bool reduce_motion,
                            gui::Instant now) {
    while (u.cells.size() < count)
        u.cells.push_back(std::make_shared<gui::Bounds>());
    // The loop comes first because `resize` alone would add null pointers; after it, this can only
    // shrink the list.
    u.cells.resize(count);
    // A new cell has zero width until it is laid out, and an old target may lie past a shortened
    // row. Both count as unmeasured.
    auto const measured = [&](std::optional<std::size_t> i) { return i && *i < count && u.cells[*i]->size.width > 0; };
    if (chosen && chosen != u.target) {
        // A glide needs a known starting place. On the first choice, when the old tab is gone or
        // with reduced motion, the underline goes straight to the new tab.
        if (u.target && measured(u.target) && !reduce_motion) {
            Place from = place_of(u, *u.target);
            // A change in the middle of a glide starts from where the bar is now, not from the old
            // target. On the way from 0 to 100 with e at 0.875, the new glide begins at 87.5.
            if (u.started) {
                double const e = eased(u.started, now);
                Place const was{u.from_left, u.from_width};
                from = {static_cast<float>(was.left + (from.left - was.left) * e),
                        static_cast<float>(was.width + (from.width - was.width) * e)};
            }
            u.from_left = from.left;
            u.from_width = from.width;
            u.started = now;
        } else {
            u.started.reset();
        }
        u.target = chosen;
    } else if (!chosen && u.target) {
        u.target.reset();
        u.started.reset();
    }
    if (!u.started)
        return std::nullopt;
    double const e = eased(u.started, now);
    // Clearing `started` also stops the caller from asking for more animation frames.
    if (e >= 1) {
        u.started.reset();
        return std::nullopt;
    }
    if (!measured(u.target))
        return std::nullopt;
    // The destination is read afresh each frame, so the bar still lands under its tab if the row's
    // layout changes on the way.
    Place const to = place_of(u, *u.target);
    return Place{static_cast<float>(u.from_left + (to.left - u.from_left) * e),
                 static_cast<float>(u.from_width + (to.width - u.from_width) * e)};
}

}

namespace {

// The accent bar under the chosen tab; the caller places it across.
gui::Div underline_bar(Theme const& theme) {
    // One pixel below the bottom edge, so that it lies over the row's bottom line.
    return gui::div().id("underline").absolute().bottom(gui::px(-1)).h(2 * theme.scale).rounded(9999).bg(theme.accent);
}

// How one tab is drawn this frame.
struct TabState {
    std::size_t index = 0;
    bool chosen = false;
    bool ring = false;        // the chosen tab of a row with keyboard focus
    bool underlined = false;  // the resting underline stands under it
};

gui::Div tab(TabOption const& option, TabState state, std::shared_ptr<gui::Bounds> cell, Handler<std::string> const& change,
             Theme const& theme) {
    float const s = theme.scale;
    auto const ink = state.chosen ? theme.ink : theme.muted;
    auto box = kit::sans(gui::div(), theme)
                   .id("tab", static_cast<std::int64_t>(state.index))
                   .group("zorv-tab")
                   .accessible({gui::Role::Tab, option.label, state.chosen, {}, false, state.chosen, {}})
                   .flex()
                   .flex_row()
                   .flex_shrink_none()
                   .items_center()
                   .relative()
                   .h(by_density(theme, 27.0f, 32.0f, 37.0f) * s)
                   .gap(6 * s)
                   .text_size(body_part(theme, 13))
                   .line_height(1.45f)
                   .font_weight(state.chosen ? 500 : 400)
                   .whitespace_nowrap()
                   .text_color(ink);
    if (!state.chosen)
        box = std::move(box).hover({{}, {}, theme.ink2, {}});
    if (state.ring)
        box = std::move(box).rounded(theme.radii.sm).shadow({focus_ring(theme)});
    if (option.icon)
        box = std::move(box).child(gui::svg(std::string(icons::svg(*option.icon)), ink).w(14 * s).h(14 * s).flex_shrink_none());
    box = std::move(box).child(steady_label(option.label, state.chosen ? 1 : 0)).child(measuring(std::move(cell)));
    if (state.underlined)
        box = std::move(box).child(underline_bar(theme).left(gui::px(0)).right(gui::px(0)));
    if (change && !state.chosen)
        box = clicked(std::move(box), change, option.value);
    return box;
}

}

gui::Div Tabs::into_any_element(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    float const s = theme.scale;
    auto const focus = kit::controls::keyboard_focus(id, window);
    bool const row_focused = keyboard_focused(window, focus);
    auto const chosen = chosen_index(options, value);
    auto& underline = window.element_state<tabs::Underline>("tabs-underline:" + id, [] { return tabs::Underline(); });
    auto const glide = tabs::update(underline, options.size(), chosen, app.reduce_motion(), window.frame_instant());
    // This checks the state and not `glide`, which is also none while the target has yet to be
    // measured.
    if (underline.started)
        window.request_animation_frame();

    auto row = gui::div()
                   .id(id)
                   .flex()
                   .flex_row()
                   .items(gui::AlignItems::End)
                   .relative()
                   .gap(by_density(theme, 17.0f, 20.0f, 23.0f) * s)
                   .border_widths({0, 0, 1, 0}, theme.line)
                   .track_focus(focus)
                   .key_context(tabs_context)
                   .accessible({gui::Role::TabList, "", {}, {}, false, false, {}})
                   .child(measuring(underline.row));
    for (std::size_t i = 0; i < options.size(); ++i) {
        bool const is_chosen = chosen == i;
        // The resting bar and the gliding one exclude each other: a tab is underlined only when
        // `glide` is none, and the row draws its own bar only when it is not.
        TabState const state{i, is_chosen, is_chosen && row_focused, is_chosen && !glide};
        row = std::move(row).child(tab(options[i], state, underline.cells[i], change, theme));
    }
    if (glide)
        row = std::move(row).child(underline_bar(theme).left(gui::px(glide->left)).w(glide->width));
    if (change)
        row = step_actions(std::move(row), values_of(options), chosen, change);

    // Works on a copy of the caller's layout. The row and the content are stacked in one column
    // whatever direction was set, and the gap of 8 applies only if the caller gave none.
    auto outer_layout = layout;
    outer_layout.direction = kit::Direction::Column;
    outer_layout.columns.reset();
    if (!outer_layout.gap)
        outer_layout.gap = 8;
    auto outer = outer_layout.apply(gui::div(), theme).min_w(gui::px(0)).child(std::move(row));
    if (content)
        outer = std::move(outer).child(std::move(*content));
    return outer;
}

}
