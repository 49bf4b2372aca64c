/*
 * Renders the settings pages' select, segmented row, switch and check box from plain values. None
 * of them keeps state between frames: a choice goes to the owner's `on_change`, and the refresh
 * that follows draws what the owner wrote back. The `render` methods consume their control, so a
 * control is built, rendered once and dropped. An empty `on_change` is allowed throughout, and the
 * choice is then simply not reported.
 */
#include "app/screens/settings/controls.h"

#include "app/screens/settings/furniture.h"

#include "ui/controls/choice.h"
#include "ui/controls/keys.h"
#include "ui/controls/select.h"
#include "ui/controls/toggle.h"
#include "ui/kit/button.h"

#include "gui/window.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_mac::settings::controls {

namespace {

using zorv_ui::theme::with_opacity;

// Makes a box answer the left button only; a click of another button neither calls `f` nor
// redraws. `f` is called untested, so it must not be empty.
gui::Div clickable(gui::Div box, std::function<void(gui::Window&, gui::App&)> f) {
    return std::move(box).cursor(gui::CursorStyle::Pointer)
        .on_click([f = std::move(f)](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
            if (e.button != gui::MouseButton::Left)
                return;
            f(w, a);
            w.refresh();  // the owner wrote back what the control shows
        });
}

}

gui::Div Select::render(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    // Starts as the raw value, so a value that matches no option still gives the control something
    // to be named by.
    std::string shown = value;
    std::vector<zorv_ui::controls::SelectOption> kit_options;
    for (auto const& o : options) {
        if (o.value == value)
            shown = o.label;
        kit_options.push_back({o.value, o.label, std::nullopt});
    }
    namespace select = zorv_ui::controls::select;
    auto control = select::Select(id, std::move(kit_options), value)
                       .on_change([f = std::move(on_change)](std::string const& v, gui::Window& w, gui::App& a) {
                           if (f)
                               f(v, w, a);
                           w.refresh();  // the owner wrote back what the select shows
                       });
    // Without a name of its own the select is announced by the label it shows.
    control.name = name.empty() ? shown : name;
    // Three layouts follow: neither `fill` nor `width` gives the natural width, `fill` takes the
    // row's free room, and `width` alone gives a fixed box. When both are set, `fill` wins.
    if (!fill && !width) {
        control.width = select::Width::Natural;
        return std::move(control).into_any_element(window, app);
    }
    // Filling a box of its own: narrower where its row has less room, the label elided and
    // the chevron kept.
    control.width = select::Width::Fill;
    auto box = gui::div().flex().flex_row().min_w(gui::px(0)).child(std::move(control).into_any_element(window, app));
    if (fill)
        return std::move(box).flex_1();
    // The width is given unscaled: 200 at a theme scale of 1.25 makes a box of 250. The
    // dereference holds because the absence of both settings returned earlier.
    return std::move(box).w(*width * theme.scale);
}

gui::Div Segmented::render(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    // The row is one Tab stop: Left and Right (Home and End) choose the option beside (the
    // first, the last); the segments themselves take only the pointer.
    auto const focus = zorv_ui::kit::controls::keyboard_focus(id, window);
    auto row = gui::div().id(id)
                   .accessible(gui::Accessibility{gui::Role::RadioGroup, name, std::nullopt, std::nullopt, disabled, false, std::nullopt})
                   .flex().flex_row().items_center().gap(2).p(2).rounded(8).bg(theme.sunk).flex_shrink_none();
    std::optional<std::size_t> chosen_index;
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto const& o = options[i];
        bool const chosen = o.value == value;
        // The first match is kept as the starting point for the keys. Should two options share a
        // value, both are drawn as chosen; the ids built from the values would clash too, so
        // values should be distinct.
        if (chosen && !chosen_index)
            chosen_index = i;
        auto seg = gui::div().id(id + "-" + o.value)
                       .accessible(gui::Accessibility{gui::Role::Radio, o.label, chosen, std::nullopt, disabled, chosen, std::nullopt})
                       .flex().flex_row().items_center().gap(6).h(26).px_(10).rounded(6).text_size(12.5f)
                       .text_color(chosen ? theme.ink : theme.ink2);
        if (chosen)
            seg = std::move(seg).bg(theme.panel).shadow({gui::Shadow{with_opacity(gui::rgb(0), 0.08f), {0, 1}, 2, 0, false}});
        if (o.icon)
            seg = std::move(seg).child(icon(*o.icon, 13, chosen ? theme.ink : theme.muted));
        seg = std::move(seg).child(gui::text(o.label));
        // The handler is copied, not moved, since each segment and the keys below need it. A click
        // on the segment already chosen still calls it, unlike a key that finds no change.
        if (!disabled)
            seg = clickable(std::move(seg), [v = o.value, f = on_change](gui::Window& w, gui::App& a) {
                if (f)
                    f(v, w, a);
            });
        row = std::move(row).child(std::move(seg));
    }
    // Leaving here, before focus and keys are attached, keeps a disabled row from tracking focus
    // or answering keys. Its segments were already left without click handlers.
    if (disabled)
        return std::move(row).opacity(0.5f);
    if (zorv_ui::controls::keyboard_focused(window, focus))
        row = std::move(row).shadow({zorv_ui::controls::focus_ring(theme)});
    // The key handlers outlive this control, so they share one constant list of the values instead
    // of pointing into `options`.
    auto values = std::make_shared<std::vector<std::string> const>([&] {
        std::vector<std::string> v;
        for (auto const& o : options)
            v.push_back(o.value);
        return v;
    }());
    auto step = [values, chosen_index, f = on_change](zorv_ui::controls::Step how) {
        return [values, chosen_index, f, how](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            auto found = zorv_ui::controls::stepped(how, chosen_index, values->size());
            // Nothing is reported when the step leads nowhere or back to the same option: with the
            // last of three chosen, End finds index 2 again and stops.
            if (!found || found == chosen_index || !f)
                return;
            f((*values)[*found], w, a);
            w.refresh();
        };
    };
    namespace c = zorv_ui::controls;
    return std::move(row).track_focus(focus).key_context(c::segmented_context)
        .on_action<c::Previous>(step(c::Step::Previous))
        .on_action<c::Next>(step(c::Step::Next))
        .on_action<c::First>(step(c::Step::First))
        .on_action<c::Last>(step(c::Step::Last));
}

// The switch and the check box are the drawn form controls; their builders change in place.
template<class Control>
gui::Div drawn(Control control, std::string const& label, bool disabled, Toggled on_change, gui::Window& window, gui::App& app) {
    // An empty label is not passed on, which leaves the control's own default in place.
    if (!label.empty())
        (void)std::move(control).label(label);  // changed in place, as said above
    (void)std::move(control).disabled(disabled);  // changed in place
    (void)std::move(control).on_change([f = std::move(on_change)](bool const& next, gui::Window& w, gui::App& a) {
        if (f)
            f(next, w, a);
        w.refresh();
    });
    // The control is truly consumed only here, so every setting has to be made before this line.
    return std::move(control).into_any_element(window, app);
}

// Differs from the check box only in the control it builds and the field that gives its state; a
// change to how either reports belongs in `drawn`.
gui::Div Switch::render(gui::Window& window, gui::App& app) && {
    return drawn(zorv_ui::controls::Switch(id, on), label, disabled, std::move(on_change), window, app);
}

gui::Div Checkbox::render(gui::Window& window, gui::App& app) && {
    return drawn(zorv_ui::controls::Checkbox(id, checked), label, disabled, std::move(on_change), window, app);
}

}
