/*
 * Builds the small styled boxes that screens are put together from, and wraps actions in press
 * handlers that check at press time whether the Shell still lives. The drawing helpers keep no
 * state; the chip, key cap and header are built on the icon and text helpers. Handlers copy what
 * they need out of Reach, so they can outlive the Reach they were made from.
 */
#include "app/screens/ui.h"

#include "ui/kit/icon.h"

#include <utility>

namespace zorv_mac::screens::ui {

namespace kit = zorv_ui::kit;

gui::Div text(gui::Hsla color, std::string text, float size) {
    return gui::div().text_size(size).text_color(color).child(gui::text(std::move(text)));
}

gui::Div notice_line(gui::Div icon, gui::Div text) {
    return gui::div().flex().flex_row().items_center().gap(8).child(std::move(icon))
        .child(std::move(text).flex_1().min_w(gui::px(0)));
}

// The zero basis makes the weights divide the whole width rather than what the contents leave
// over: weights 2 and 1 in 300 px give 200 and 100.
gui::Div share(float weight, gui::Div content) {
    return gui::div().flex().basis(gui::px(0)).min_w(gui::px(0)).grow(weight)
        .child(std::move(content).flex_1().min_w(gui::px(0)));
}

gui::Div icon(Theme const& theme, IconName name, float size, gui::Hsla color, std::optional<float> stroke) {
    return kit::Icon{name, size, kit::Tone::of_color(color), stroke}.render(theme).flex_shrink_none();
}

gui::Div chip(Theme const& theme, bool muted, IconName name, std::string label) {
    auto color = muted ? theme.muted : theme.ink2;
    return gui::div().flex().flex_row().flex_shrink_none().items_center().gap(6).px_(9).h(26).rounded(7).bg(theme.raised)
        .border(1, theme.line).text_size(12).whitespace_nowrap().text_color(color)
        .child(icon(theme, name, 13, color)).child(gui::text(std::move(label)));
}

gui::Div kbd(Theme const& theme, std::string keys) {
    return text(theme.muted, std::move(keys), 11).font_family(std::string(theme.fonts.mono)).flex_shrink_none()
        .line_height_px(16).px_(5).rounded(5).border(1, theme.line2).bg(theme.raised);
}

gui::Div section_header(Theme const& theme, std::string title) {
    return gui::div().flex().flex_row().flex_shrink_none().items_center().gap(10)
        .padding({gui::px(12), gui::px(16), gui::px(12), gui::px(16)})
        .border_widths({0, 0, 1, 0}, theme.line)
        .child(text(theme.ink, std::move(title), 13.5f).font_weight(600));
}

// `held` stays in scope until `f` returns, so what it locks outlives the call; `shell` is used
// only under that lock.
Press on_shell(Reach const& reach, std::function<void(ToShell&, gui::Window&, gui::App&)> f) {
    return [alive = reach.alive, shell = reach.shell, f = std::move(f)](gui::Window& window, gui::App& app) {
        auto held = alive.lock();
        if (!held || !shell)
            return;  // the Shell is gone: nothing to do, nothing to say
        f(*shell, window, app);
    };
}

// Tests for life once, then passes `f` neither Shell nor hands, so `f` works on what it captured
// itself.
Press while_alive(Reach const& reach, Press f) {
    return [alive = reach.alive, f = std::move(f)](gui::Window& window, gui::App& app) {
        if (alive.lock())
            f(window, app);
    };
}

// The hands are those Reach had when the handler was made; if there were none, the press does
// nothing.
Press on_hands(Reach const& reach, std::function<void(Hands&)> f) {
    return [alive = reach.alive, hands = reach.hands, f = std::move(f)](gui::Window&, gui::App&) {
        auto held = alive.lock();
        if (!held || !hands)
            return;
        f(*hands);
    };
}

IconName icon_named(std::string const& name, IconName fallback) {
    return zorv_ui::icons::from_name(name).value_or(fallback);
}

}
