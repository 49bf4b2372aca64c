/*
 * Draws a drop-down select and turns presses, keys and focus changes into menu changes and picks.
 * Each frame, into_any_element fetches the lasting Menu by id, settles it, and builds a Picking
 * that the handlers copy. The handlers change the shared menu state and ask for a redraw, and the
 * next frame draws what they left there. A pick, by mouse or by key, ends in Picking::report,
 * which calls the change handler. The trigger's bounds are recorded while it is laid out for
 * painting, so the menu's height is worked out from those of an earlier frame.
 */
#include "ui/controls/select.h"

#include "ui/controls/chosen.h"
#include "ui/controls/glyphs.h"
#include "ui/controls/keys.h"
#include "ui/kit/overlay/float.h"
#include "ui/kit/text.h"

#include "gui/image.h"
#include "gui/window.h"
#include "gui/uniform_list.h"

#include <algorithm>

namespace zorv_ui::controls::select {

namespace {

void redraw(gui::Window& window) { window.refresh(); }

// The state change alone shows nothing; the redraw makes the next frame drop the menu layer.
void close_menu(Menu& menu, gui::Window& window) {
    close(menu.state);
    redraw(window);
}

gui::Div row(std::size_t index, SelectOption const& option, Picking const& picking, bool highlighted, gui::Window& window,
             gui::App& app, Theme const& theme) {
    // An empty chosen equals no index, so a select without a value ticks no row.
    bool const chosen = picking.chosen == index;
    // The box takes its 13 px even without a tick, so the labels of all rows start at the same
    // place.
    auto check = gui::div().w(13).h(13).flex_shrink_none();
    if (chosen)
        check = std::move(check).child(gui::svg(menu_check(), theme.accent).w(13).h(13));
    // The height here must stay equal to row_height, also 28, since the list's layout and the
    // scroll offsets are reckoned from that constant.
    auto box = gui::div()
                   .id("option", static_cast<std::int64_t>(index))
                   .h(28)
                   .px_(8)
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(6)
                   .rounded(theme.radii.sm)
                   .flex_shrink_none()
                   .accessible([&] {
                       gui::Accessibility a{gui::Role::Option, option.label, {}, {}, false, chosen, {}};
                       a.active = highlighted;
                       return a;
                   }())
                   .child(std::move(check));
    if (highlighted)
        box = std::move(box).bg(theme.sel);
    if (option.mark)
        box = std::move(box).child(kit::Mark{*option.mark, 14}.render(window, app));
    box = std::move(box).child(gui::div().flex_1().min_w(gui::px(0)).text_ellipsis().child(gui::text(option.label)));
    // Shared by move and press, so a press without an earlier move also highlights the row and
    // counts as pointer activity.
    auto const hover = [picking, index](gui::Window& w) {
        auto& m = *picking.menu;
        m.state.pointer_moved = true;
        // Moves within one row come in large numbers; a redraw is asked for when the highlight
        // really changes.
        if (m.state.highlighted != index) {
            m.state.highlighted = index;
            redraw(w);
        }
    };
    return std::move(box)
        .on_mouse_move([hover](gui::MouseMoveEvent const&, gui::EventControl&, gui::Window& w, gui::App&) { hover(w); })
        .on_mouse_down(gui::MouseButton::Left,
                       [hover](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                           hover(w);
                           // The menu layer is a child of the trigger. Were the press to travel up
                           // to it, the trigger's handler would close the open menu before the
                           // release could pick the row.
                           c.stop_propagation();
                       })
        .on_mouse_up(gui::MouseButton::Left, [picking, index](gui::MouseUpEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
            auto& m = *picking.menu;
            // Opening clears pointer_moved, so the release of the press that opened the menu picks
            // nothing if a row happens to appear under a pointer that has not moved.
            if (!m.state.pointer_moved || !m.state.open)
                return;
            // The menu is closed before the report, so a change handler already finds it shut. The
            // pick uses the row's own index, as closing clears the highlight.
            close_menu(m, w);
            picking.report(Chosen{index}, w, a);
        });
}

gui::Div menu_layer(Picking const& picking, double max_list, gui::Window& window, gui::App& app, Theme const& theme) {
    auto const& menu = picking.menu;
    // Only the rows in view are built: a list of thousands costs what ten rows cost.
    gui::UniformList rows{picking.options->size(), static_cast<float>(row_height), 2, {}};
    if (menu->state.highlighted)
        rows.kept.push_back(*menu->state.highlighted);
    auto list = gui::uniform_list(window, rows, menu->scroll, [&](std::size_t i) {
                    return gui::Element(row(i, (*picking.options)[i], picking, menu->state.highlighted == i, window, app, theme));
                })
                    .id("rows")
                    .max_h(gui::px(static_cast<float>(max_list)));
    // The trigger's recorded width, so that the menu is asked to be at least as wide as the
    // trigger.
    float const min_width = (*menu->trigger) ? (*menu->trigger)->size.width : 0;
    auto panel = kit::sans(gui::div(), theme)
                     .id("menu")
                     .flex()
                     .flex_col()
                     .min_w(gui::px(min_width))
                     .max_w(gui::px(360))
                     .p(4)
                     .rounded(theme.radii.md * 10 / 9)
                     .bg(theme.panel)
                     .border(1, theme.dark ? theme.panel : theme.line)
                     .shadow(Theme::shadow_menu(theme))
                     .text_size(body_part(theme, 12.5f))
                     .line_height(1.45f)
                     .font_weight(400)
                     .text_color(theme.ink)
                     .occlude()
                     .accessible({gui::Role::ListBox, "", {}, {}, false, false, {}})
                     .child(std::move(list));
    kit::overlay::Options options;
    options.side = kit::overlay::Side::Bottom;
    options.gap = 4;
    auto floated = kit::overlay::Float{"select-float", menu->trigger, std::move(panel), options}.render(window);
    // The handler must not keep the menu alive, so it holds a weak pointer and does nothing once
    // the menu is gone.
    std::weak_ptr<Menu> weak = menu;
    auto outside = [weak](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
        // The panel lies inside the backdrop, so presses on the panel can arrive here too. They
        // are left alone, as the backdrop is then not the topmost element.
        if (!w.is_element_topmost("backdrop"))
            return;
        if (auto m = weak.lock(); m && m->state.open)
            close_menu(*m, w);
        // Without this the same press would go on to the trigger, which would find the menu closed
        // and open it again.
        c.stop_propagation();
    };
    auto const room = window.viewport();
    auto backdrop = gui::div().id("backdrop").relative().flex_shrink_none().w(room.width).h(room.height).occlude();
    // A press of any of these buttons outside the panel dismisses the menu.
    for (auto button : {gui::MouseButton::Left, gui::MouseButton::Right, gui::MouseButton::Middle})
        backdrop = std::move(backdrop).on_mouse_down(button, outside);
    // The layer covers the whole viewport from its top left corner, wherever the trigger stands,
    // and is deferred so that it is drawn over the rest.
    return gui::div()
        .absolute()
        .w(room.width)
        .h(room.height)
        .anchored(gui::Anchor{gui::Anchor::Corner::TopLeft, {0, 0}, 0})
        .deferred(1000)
        .child(std::move(backdrop).child(std::move(floated)));
}

}

std::shared_ptr<Menu> Menu::keyed(std::string const& id, gui::Window& window) {
    // The id is the key of the kept state, so two selects drawn with the same id in the same place
    // would share one menu. The function body runs when no state is kept yet.
    auto& kept = window.element_state<std::shared_ptr<Menu>>("select-menu:" + id, [&] {
        auto m = std::make_shared<Menu>();
        m->focus = window.focus_handle(true);
        // The menu owns this subscription. A shared pointer in its handler would keep the menu
        // alive for as long as the handler itself lives.
        std::weak_ptr<Menu> weak = m;
        m->blur = window.on_focus_change(m->focus, [weak](gui::FocusChange change, gui::InputSource, gui::Window& w, gui::App&) {
            auto menu = weak.lock();
            // Losing focus closes an open menu, since its keys are bound to the trigger's focus
            // handle and would no longer reach it.
            if (change == gui::FocusChange::Out && menu && menu->state.open)
                close_menu(*menu, w);
        });
        return m;
    });
    return kept;
}

bool Picking::key(Key kind, gui::Window& window, gui::App& app) const {
    auto const result = select::key(menu->state, kind, chosen, options->size());
    // The menu changes inside this call; what follows brings the highlighted row into view, asks
    // for a redraw and passes the outcome on.
    if (result.reveal && menu->state.highlighted)
        gui::scroll_to_row({options->size(), static_cast<float>(row_height), 2, {}}, menu->scroll, *menu->state.highlighted);
    if (result.redraw || result.reveal)
        redraw(window);
    // False tells the action handler to let the key travel on, as with Cancel on a closed menu.
    if (std::holds_alternative<Ignored>(result.outcome))
        return false;
    report(result.outcome, window, app);
    return true;
}

void Picking::report(Outcome const& outcome, gui::Window& window, gui::App& app) const {
    auto const* picked = std::get_if<Chosen>(&outcome);
    // Handled carries no row and stops at the first test. The call to reports also checks that the
    // row exists, and it must come before the options are indexed.
    if (picked && on_change && reports(chosen, picked->row, options->size()))
        (*on_change)((*options)[picked->row].value, window, app);
}

namespace {

// Closes the menu of a disabled select, and scrolls a menu opened since the last frame
// to the row it should show first.
void settle(Menu& menu, bool disabled, std::size_t count, double max_list) {
    // No redraw is asked for, as this runs while the frame is being built and the closed state is
    // read right after it.
    if (disabled && menu.state.open) {
        menu.state.open = false;
        menu.state.highlighted.reset();
    }
    if (menu.state.open && menu.state.scroll_target) {
        double const offset = first_scroll(*menu.state.scroll_target, count, max_list);
        // Taken as it is: the list clamps it once laid out with its rows.
        menu.scroll.state().offset = {0, -static_cast<float>(offset)};
        // Cleared so that the offset is set once per opening; kept, it would undo the user's own
        // scrolling on every later frame.
        menu.state.scroll_target.reset();
    }
}

// What the trigger shows: the chosen option's label and mark, else the placeholder.
struct Shown {
    std::string text;
    std::optional<kit::MarkName> mark;
    bool chosen = false;
};

Shown shown_of(Picking const& picking, std::optional<std::string> const& placeholder) {
    // Without a chosen option the placeholder stands in, or empty text, and the false flag makes
    // the label muted.
    if (!picking.chosen)
        return {placeholder.value_or(""), std::nullopt, false};
    auto const& option = (*picking.options)[*picking.chosen];
    return {option.label, option.mark, true};
}

// The trigger's box: its size by the width rule, its border, fill, shadow and text.
gui::Div trigger_box(Select const& control, Menu const& menu, Width rule, std::string const& shown, bool ring, Theme const& theme) {
    float const s = theme.scale;
    std::vector<gui::Shadow> shadows{gui::Shadow{gui::black().with_alpha(theme.dark ? 0.24f : 0.04f), {0, 1}, 1, 0, false}};
    if (ring)
        shadows.push_back(focus_ring(theme));
    // A labelled select is taller, 34 against 30, before density is applied.
    float const base = control.label ? 34 : 30;
    auto trigger = kit::sans(gui::div(), theme)
                       .id(control.id)
                       .flex()
                       .flex_row()
                       .items_center()
                       .justify(gui::Justify::SpaceBetween)
                       .gap(8 * s)
                       .relative()
                       .h(kit::dense(base, theme))
                       .px_(by_density(theme, 9.0f, 10.0f, 12.0f) * s)
                       .rounded(theme.radii.md * 8 / 9)
                       .border(1, theme.line2)
                       .bg(menu.state.open ? theme.raised : theme.panel)
                       .shadow(std::move(shadows))
                       .text_size(body_part(theme, 12.5f))
                       .line_height(1.45f)
                       .font_weight(400)
                       .accessible({gui::Role::ComboBox, control.label.value_or(control.name.value_or("")), {}, menu.state.open,
                                    control.disabled, false, shown});
    // A fixed width grows with the theme's scale, Fill takes the whole parent, and the natural
    // width can grow from a minimum of 150 scaled pixels.
    if (rule == Width::Fixed)
        return std::move(trigger).w(control.fixed_width * s);
    if (rule == Width::Fill)
        return std::move(trigger).w(gui::percent(100));
    return std::move(trigger).min_w(gui::px(150 * s));
}

// The mark and label shown, the chevron, and the layer that records the trigger's bounds
// for the menu to open against.
gui::Div trigger_contents(gui::Div trigger, Shown const& shown, Menu const& menu, gui::Window& window, gui::App& app,
                          Theme const& theme) {
    float const s = theme.scale;
    if (shown.mark)
        trigger = std::move(trigger).child(kit::Mark{*shown.mark, 14}.render(window, app));
    // The minimum width of zero lets a long label shrink to an ellipsis instead of pushing the
    // chevron out. The recording layer lies inside the 1 px border, so its bounds are widened by
    // one on each side: 148 by 28 at (11, 21) is stored as 150 by 30 at (10, 20).
    return std::move(trigger)
        .child(gui::div()
                   .flex_1()
                   .min_w(gui::px(0))
                   .text_ellipsis()
                   .text_color(shown.chosen ? theme.ink : theme.muted)
                   .child(gui::text(shown.text)))
        .child(gui::svg(std::string(icons::svg(icons::IconName::ChevronDown)), theme.muted).w(13 * s).h(13 * s).flex_shrink_none())
        .child(gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().on_prepaint(
            [cell = menu.trigger](gui::Bounds b, gui::Window&, gui::App&) {
                *cell = gui::Bounds{{b.left() - 1, b.top() - 1}, {b.size.width + 2, b.size.height + 2}};
                return std::any();
            }));
}

// The trigger's input: it takes focus, a press opens or closes the menu, and the six keys
// move through the options and pick one.
gui::Div wired(gui::Div trigger, Picking const& picking, Theme const& theme) {
    // Makes one handler per key. A key the menu ignores is propagated, so that a surrounding
    // element can still act on it.
    auto act = [picking](Key kind) {
        return [picking, kind](auto const&, gui::ActionControl& c, gui::Window& w, gui::App& a) {
            if (!picking.key(kind, w, a))
                c.propagate();
        };
    };
    return std::move(trigger)
        .track_focus(picking.menu->focus)
        .key_context(select_context)
        .hover({gui::Fill{theme.raised, {}}, {}, {}, {}})
        .active({gui::Fill{theme.sunk, {}}, {}, {}, {}})
        .on_mouse_down(gui::MouseButton::Left,
                       [picking](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                           auto& m = *picking.menu;
                           // Focus goes to the trigger on every press, both for the keys to work
                           // and for a later loss of focus to close the menu.
                           w.focus(m.focus);
                           if (m.state.open)
                               close(m.state);
                           else
                               open(m.state, picking.chosen, picking.options->size());
                           redraw(w);
                           c.stop_propagation();
                       })
        .on_action<Previous>(act(Key::Previous))
        .on_action<Next>(act(Key::Next))
        .on_action<First>(act(Key::First))
        .on_action<Last>(act(Key::Last))
        .on_action<Confirm>(act(Key::Confirm))
        .on_action<Cancel>(act(Key::Cancel));
}

}

gui::Div Select::into_any_element(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    bool const enabled = !disabled;
    // A label turns the natural width into Fill; an explicit Fixed stays as it is.
    auto const rule = label && width == Width::Natural ? Width::Fill : width;
    auto menu = Menu::keyed(id, window);
    // These are the bounds of the last painted frame, or empty ones before the first.
    auto const trigger_bounds = menu->trigger->value_or(gui::Bounds{});
    double const max_list = max_height(trigger_bounds.top(), trigger_bounds.size.height, window.viewport().height);
    // Must run before the trigger is built, which reads the open flag, and before the options are
    // moved away below, as it needs their count.
    settle(*menu, disabled, options.size(), max_list);

    Picking picking;
    picking.chosen = chosen_index(options, value);
    picking.menu = menu;
    picking.on_change = change;
    // Handlers share one unchanging list, so copying a Picking into each row does not copy the
    // options. From here on the member options is moved from; the chosen index was found before
    // that.
    picking.options = std::make_shared<std::vector<SelectOption> const>(std::move(options));
    auto const shown = shown_of(picking, placeholder);

    bool const ring = enabled && keyboard_focused(window, menu->focus);
    auto trigger = trigger_contents(trigger_box(*this, *menu, rule, shown.text, ring, theme), shown, *menu, window, app, theme);
    // A disabled select gets no handlers and no focus tracking, and is drawn at half opacity.
    if (enabled) {
        trigger = wired(std::move(trigger), picking, theme);
        if (menu->state.open)
            trigger = std::move(trigger).child(menu_layer(picking, max_list, window, app, theme));
    } else {
        trigger = std::move(trigger).opacity(0.5f);
    }
    auto row = gui::div().flex().flex_row().items_center().child(std::move(trigger));
    return labelled(std::move(row), label, disabled, rule == Width::Fill, theme);
}

}
