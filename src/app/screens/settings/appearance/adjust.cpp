// The adjustments panel: the accent (a swatch, or a custom colour by hue or hex), the
// corners, the density, the text size, the fonts and whether apps keep a colour of their
// own. Every change is kept at once through the window's operations.
#include "app/screens/settings/appearance/appearance.h"
#include "app/screens/settings/appearance/slider.h"
#include "app/screens/settings/controls.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"

#include "ui/kit/button.h"

#include "gui/fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zorv_mac::settings::appearance {

namespace {

using zorv_core::theme::Accent;
using zorv_core::theme::Adjustments;
using zorv_core::theme::Color;
using zorv_ui::theme::hsla;
using zorv_ui::theme::with_opacity;

gui::Hsla ui_color(Color c) { return hsla(c.rgba); }

// A setter of one adjustment turned into a slider's change handler.
slider::OnValue adjusting(CallsRef calls, std::function<void(Adjustments&, float)> set) {
    // The outer handler owns its setter, since the slider calls it after this function has
    // returned. The inner lambda borrows the setter and the value by reference, so adjust_theme
    // has to run it before it returns and must not store it.
    return [calls = std::move(calls), set = std::move(set)](float value, gui::App&) {
        if (auto held = calls.lock())
            held->adjust_theme([&](Adjustments& a) { set(a, value); });
    };
}

// One round swatch, used for the theme's accents and for a custom accent in use. The id and index
// together identify the element, so the index must differ between the dots of a row. Index 0 is
// read as "Theme accent" and index 1 as "Accent 2".
gui::Div swatch_dot(std::string const& id, std::int64_t index, gui::Hsla colour, bool selected, Theme const& theme,
                    std::function<void(gui::Window&, gui::App&)> press) {
    // A screen reader names a dot by its place among the accents; the chosen one is selected.
    std::string name = index == 0 ? "Theme accent" : "Accent " + std::to_string(index + 1);
    auto dot = gui::div().id(id, index).accessible({gui::Role::Button, std::move(name), {}, {}, false, selected})
                   .relative().w(24).h(24).rounded(12).bg(colour).flex_shrink_none().cursor(gui::CursorStyle::Pointer)
                   .shadow({gui::Shadow{with_opacity(gui::rgb(0), 0.10f), {0, 0}, 0, 1, true}});
    // The ring lies outside the dot, so selecting one doesn't move its neighbours. An inset of -4
    // makes the 24 box 32 wide, hence radius 16; its border of 2 leaves 28 for the inner box,
    // hence radius 14, whose panel-coloured border of 2 is the gap that ends at the dot's own 24.
    if (selected)
        dot = std::move(dot).child(gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(-4))).rounded(16).border(2, colour)
                                       .child(gui::div().size_full().rounded(14).border(2, theme.panel)));
    return std::move(dot).on_click([press = std::move(press)](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
        if (e.button == gui::MouseButton::Left)
            press(w, a);
    });
}

// A custom accent holds a colour for each mode, and the mode being edited picks one. An accent of
// another form has no colour of its own here and is drawn in the edited theme's ink, not the ink
// of the window's theme.
gui::Hsla swatch_colour(Accent const& accent, Edited const& edited) {
    if (auto const* pair = std::get_if<Accent::Custom>(&accent.form))
        return ui_color(edited.dark ? pair->dark : pair->light);
    return edited.theme.ink;
}

// The fixed width and end alignment keep the slider beside it from changing length as the digits
// change. Only the shown text is rounded: 13.6 reads as 14, while the value itself is left as it
// was.
gui::Div readout(float value, Theme const& theme) {
    return gui::div().w(42).flex_shrink_none().text_size(12).text_color(theme.ink).font_family(std::string(theme.fonts.mono))
        .text_align(gui::TextAlign::End).child(gui::text(px_text(std::round(value))));
}

gui::Div scale_line(Theme const& theme, gui::Div left, gui::Div slider_area, gui::Div right, float value) {
    return gui::div().flex_1().flex().flex_row().items_center().gap(10)
        .child(std::move(left).flex_shrink_none()).child(std::move(slider_area)).child(std::move(right).flex_shrink_none())
        .child(readout(value, theme));
}

// A select over a list of labels, called `name` by a screen reader; a picked label outside
// the list clears the adjustment.
template<class E, std::size_t N>
gui::Div label_select(std::string id, std::string name, std::array<std::string_view, N> const& labels, E current,
                      std::function<void(Adjustments&, std::optional<E>)> set, std::optional<float> width, CallsRef calls,
                      gui::Window& window, gui::App& app) {
    // Each label serves as both the option's value and its text, so the labels must be distinct.
    // They must also stand in the order of E's numeric values, counted from 0, because positions
    // are cast to E and back; current is used as an index without a check.
    std::vector<controls::Option> options;
    for (auto label : labels)
        options.push_back({std::string(label), std::string(label), std::nullopt});
    // Without a width, the flag after it becomes true, so a caller gives either a fixed width or
    // none and never sets the flag itself.
    controls::Select select{std::move(id), std::move(options), std::string(labels[static_cast<std::size_t>(current)]), width, !width,
                            [calls, labels, set](std::string const& picked, gui::Window&, gui::App&) {
                                // Turns the picked text back into a value by its position: a match
                                // at index 2 gives the E numbered 2. With no match this stays
                                // empty, and the empty value is what the setter receives.
                                std::optional<E> chosen;
                                for (std::size_t i = 0; i < N; ++i)
                                    if (labels[i] == picked)
                                        chosen = static_cast<E>(i);
                                if (auto held = calls.lock())
                                    held->adjust_theme([&](Adjustments& a) { set(a, chosen); });
                            }};
    select.name = std::move(name);
    return std::move(select).render(window, app);
}

// The Japanese fallback's select: the choices this computer can draw, by their faces.
gui::Div fallback_select(zorv_core::theme::Fallback current, CallsRef calls, gui::Window& window, gui::App& app) {
    using zorv_core::theme::Fallback;
    // The labels depend on which fonts are installed, so they can't be turned back into a Fallback
    // by position in a fixed list. The second vector keeps each label beside its choice, and the
    // handler takes a copy of it.
    std::vector<controls::Option> options;
    std::vector<std::pair<std::string, Fallback>> named;
    for (auto fallback : fallback_choices(current, gui::has_font_family)) {
        auto label = fallback_label(fallback, gui::has_font_family);
        options.push_back({label, label, std::nullopt});
        named.emplace_back(std::move(label), fallback);
    }
    // The current label comes from the same function and font lookup as the options' labels, so it
    // equals one of them as long as fallback_choices lists the current choice.
    controls::Select select{"fallback", std::move(options), fallback_label(current, gui::has_font_family), 160.f, false,
                            [calls, named](std::string const& picked, gui::Window&, gui::App&) {
                                std::optional<Fallback> chosen;
                                for (auto const& [label, fallback] : named)
                                    if (label == picked)
                                        chosen = fallback;
                                if (auto held = calls.lock())
                                    held->adjust_theme([&](Adjustments& a) { a.fallback = chosen; });
                            }};
    select.name = "Fallback";
    return std::move(select).render(window, app);
}

// A gradient blends just its two end colours, so one piece from 0 to 360 could not pass through
// the hues between. Six pieces of 60 degrees each do: the third runs from 120 to 180, and the
// fourth starts at the same 180, so no seam shows.
gui::Div hue_strip() {
    auto strip = gui::div().flex().flex_row().w(gui::percent(100)).h(8).rounded(4).overflow_hidden();
    for (int i = 0; i < 6; ++i)
        strip = std::move(strip).child(gui::div().flex_1().h(8).bg(gui::LinearGradient{
            90, ui_color(hue_color(static_cast<float>(i * 60))), ui_color(hue_color(static_cast<float>((i + 1) * 60)))}));
    return strip;
}

}

// Splits a fallback's family list at its commas, in order of preference; a fallback without a
// family gives an empty result, which the functions below take to mean the system chooses. Blanks
// are not trimmed and would become part of a name. "A,B" yields A and leaves "B"; then no comma is
// found, substr takes the rest, and the emptied list ends the loop.
std::vector<std::string_view> fallback_faces(zorv_core::theme::Fallback fallback) {
    std::vector<std::string_view> out;
    std::string_view list = zorv_core::theme::family(fallback).value_or("");
    while (!list.empty()) {
        auto const comma = list.find(',');
        out.push_back(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return out;
}

// Names a choice by the face that would be drawn: the first installed one in the list's order. If
// B alone is installed out of "A,B", the label is B.
std::string fallback_label(zorv_core::theme::Fallback fallback, Installed const& installed) {
    auto const faces = fallback_faces(fallback);
    if (faces.empty())
        return "System, by language";
    for (auto face : faces)
        if (installed(std::string(face)))
            return std::string(face);
    // None is installed, so the choice is named by its preferred face; a choice that stays in the
    // list for being the current one still needs a label.
    return std::string(faces.front());
}

// Keeps the candidates in this fixed order, so the menu doesn't reshuffle when fonts come and go.
std::vector<zorv_core::theme::Fallback> fallback_choices(zorv_core::theme::Fallback current, Installed const& installed) {
    using zorv_core::theme::Fallback;
    std::vector<Fallback> out;
    for (auto fallback : {Fallback::System, Fallback::HiraginoSans, Fallback::HiraginoMaru, Fallback::HiraginoMincho}) {
        auto const faces = fallback_faces(fallback);
        // The current choice stays even when its fonts are absent, or the select would have no
        // option for its own value. The empty case needs its own test, since any_of over no faces
        // is false and System would be dropped.
        if (fallback == current || faces.empty() ||
            std::any_of(faces.begin(), faces.end(), [&](std::string_view face) { return installed(std::string(face)); }))
            out.push_back(fallback);
    }
    return out;
}

// Searches as fallback_label does but ends differently. With no face of the list installed, the
// label still names the first face, while this returns the font named at the end, so the note
// beside the select can name another font than the select.
std::string japanese_font(zorv_core::theme::Fallback fallback, Installed const& installed) {
    for (auto face : fallback_faces(fallback))
        if (installed(std::string(face)))
            return std::string(face);
    // What this computer draws Japanese with when the system chooses (fontconfig's match for
    // sans-serif in Japanese, from the fonts the program is installed with).
    return "Noto Sans CJK JP";
}

// Asks the fonts of the running program. The form above takes the lookup as an argument, so its
// answer can be worked out for any set of fonts.
std::string japanese_font(zorv_core::theme::Fallback fallback) { return japanese_font(fallback, gui::has_font_family); }

namespace {

// The accent's swatches, and the custom one, chosen or to open.
gui::Div accent_row(Edited const& edited, View const& view, Theme const& theme, CallsRef const& calls) {
    // The row shows the resolved accent, and selected holds the index of the swatch that matches
    // it, or nothing. An empty optional equals no index, so without a match no theme swatch gets
    // the ring.
    auto const& resolved = edited.resolved;
    auto const& spec = edited.look.spec;
    auto const selected = selected_swatch(spec.swatches, resolved.accent);
    auto dots = gui::div().flex().flex_row().flex_wrap().items_center().gap(8);
    for (std::size_t i = 0; i < spec.swatches.size(); ++i) {
        // Copied, because the click handler runs after this frame and can't count on the edited
        // spec still being there.
        auto const accent = spec.swatches[i];
        dots = std::move(dots).child(swatch_dot(
            "accent", static_cast<std::int64_t>(i), swatch_colour(accent, edited), selected == i, theme,
            on_calls(calls, [i, accent](Calls& c) {
                // The first swatch stands for the theme's own accent, so pressing it clears the
                // adjustment instead of storing a copy. The others are stored as they are.
                c.adjust_theme([&](Adjustments& a) { a.accent = i == 0 ? std::nullopt : std::optional<Accent>(accent); });
            })));
    }
    auto toggle = on_calls(calls, [](Calls& c) { c.toggle_custom_accent(); });
    // The last place in the row has two forms. While a swatch is selected it is a dashed plus
    // button; when the accent in use matches none, it is a selected dot in that accent's colour.
    // Both open and close the custom row through the same toggle.
    if (selected) {
        dots = std::move(dots).child(
            gui::div().id("accent-custom").accessible({gui::Role::Button, "Custom accent", {}, view.editor.custom_open})
                .flex().items_center().justify(gui::Justify::Center).w(24).h(24).rounded(12)
                .flex_shrink_none().border(1.5f, view.editor.custom_open ? theme.accent : theme.line2).border_dashed()
                .cursor(gui::CursorStyle::Pointer).child(icon(IconName::Plus, 12, theme.muted))
                .on_click([toggle](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
                    if (e.button == gui::MouseButton::Left)
                        toggle(w, a);
                }));
    } else if (resolved.accent) {
        // The dot takes the first index after the swatches, which keeps its id apart from theirs:
        // with five swatches, 0 to 4, it gets 5 and is read as "Accent 6".
        dots = std::move(dots).child(swatch_dot("accent", static_cast<std::int64_t>(spec.swatches.size()),
                                                swatch_colour(*resolved.accent, edited), true, theme, toggle));
    }
    return row(theme, "Accent", true, std::move(dots));
}

// The custom colour: the hue strip and the hex field.
gui::Div custom_accent_row(Edited const& edited, View const& view, Theme const& theme, CallsRef const& calls, gui::Window& window,
                           gui::App& app) {
    // The slider starts from the hue of the custom accent's light colour, in dark mode too, so its
    // place doesn't depend on the mode. With no accent, or one that isn't custom, it starts at 0.
    auto const& resolved = edited.resolved;
    float hue = 0;
    if (resolved.accent)
        if (auto const* pair = std::get_if<Accent::Custom>(&resolved.accent->form))
            hue = hue_of(pair->light);
    slider::Slider s{"accent-hue", hue, 1, 0, 360, "Custom"};
    // The strip and the handler both use hue_color over 0 to 360, so the colour picked is the one
    // the strip shows for that value. A change of one's range or mapping has to be made in the
    // other as well.
    auto area = s.over(hue_strip(), theme, [calls](float v, gui::App&) {
        if (auto held = calls.lock())
            held->pick_custom_accent(hue_color(v));
    }, window);
    // The field's column and the input inside it are both given 110, and the slider has the
    // remaining width; change the two numbers together.
    return row(theme, "Custom", false,
               gui::div().flex_1().flex().flex_row().items_center().gap(12).child(std::move(area))
                   .child(gui::div().w(110).flex_shrink_none().child(field_input(view.fields.custom_accent, 110, window, app))));
}

// The same scheme as label_select, drawn as segments: density_labels must follow the numeric order
// of Density, since the resolved density indexes it directly and a picked position is cast back.
gui::Div density_row(Edited const& edited, Theme const& theme, CallsRef const& calls, gui::Window& window, gui::App& app) {
    auto const& resolved = edited.resolved;
    std::vector<controls::Option> densities;
    for (auto label : density_labels)
        densities.push_back({std::string(label), std::string(label), std::nullopt});
    controls::Segmented density{"density", std::move(densities),
                                std::string(density_labels[static_cast<std::size_t>(resolved.density)]), false,
                                [calls](std::string const& picked, gui::Window&, gui::App&) {
                                    // Stays empty when the text matches no label, and assigning
                                    // the empty value clears the density adjustment.
                                    std::optional<zorv_core::theme::Density> chosen;
                                    for (std::size_t i = 0; i < density_labels.size(); ++i)
                                        if (density_labels[i] == picked)
                                            chosen = static_cast<zorv_core::theme::Density>(i);
                                    if (auto held = calls.lock())
                                        held->adjust_theme([&](Adjustments& a) { a.density = chosen; });
                                }};
    density.name = "Density";
    return row(theme, "Density", false, gui::div().child(std::move(density).render(window, app)));
}

}

// Builds the panel from top to bottom. The controls read their values from edited.resolved, while
// their handlers write to the Adjustments that adjust_theme hands them, so a change shows once the
// panel is built again with a new Edited.
gui::Div adjust(Edited const& edited, View const& view, Theme const& theme, CallsRef const& calls, gui::Window& window,
                gui::App& app) {
    auto const& resolved = edited.resolved;
    auto const& spec = edited.look.spec;

    // The heading, with Reset while there is something to reset.
    auto right = gui::div().flex().flex_row().items_center().gap(8).min_w(gui::px(0))
                     .child(icon(IconName::Fork, 12, theme.muted))
                     .child(line("Changes save as your fork of this theme", theme.muted, 12));
    // Looks at the adjustments and not at the resolved values, which are there whether or not
    // anything was adjusted.
    if (!Adjustments::is_empty(edited.adjustments)) {
        auto reset = zorv_ui::kit::Button::make("reset-theme").label("Reset").on_press(on_calls(calls, [](Calls& c) { c.reset_theme(); }));
        reset.size = zorv_ui::kit::ButtonSize::Sm;
        reset.variant = zorv_ui::kit::ButtonVariant::Ghost;
        right = std::move(right).child(std::move(reset).render(window, app));
    }
    auto panel = section_box(theme).id("adjust").child(heading(theme, "Adjust " + spec.name, std::move(right)));

    panel = std::move(panel).child(accent_row(edited, view, theme, calls));
    // Follows the editor's open flag alone, so the row can be open while one of the theme's
    // swatches is selected.
    if (view.editor.custom_open)
        panel = std::move(panel).child(custom_accent_row(edited, view, theme, calls, window, app));

    // Corners, density and text size.
    slider::Slider corners{"corners", resolved.corners, 1, 0, 20, "Corners"};
    // The slider and the readout each get resolved.corners, so the number agrees with the thumb; a
    // new value reaches both with the next frame.
    panel = std::move(panel).child(row(
        theme, "Corners", false,
        scale_line(theme, text("Sharp", theme.muted, 11.5f),
                   corners.over(corners.bar(theme), theme, adjusting(calls, [](Adjustments& a, float v) { a.corners = v; }), window),
                   text("Round", theme.muted, 11.5f), resolved.corners)));
    panel = std::move(panel).child(density_row(edited, theme, calls, window, app));
    slider::Slider size{"text-size", resolved.text_size, 1, 11, 17, "Text size"};
    // The two letters stand for the ends of the scale, a small A at 11.5 and a larger one at 15.
    // They are fixed sizes and don't follow the slider, which runs from 11 to 17.
    panel = std::move(panel).child(row(
        theme, "Text size", false,
        scale_line(theme, text("A", theme.muted, 11.5f),
                   size.over(size.bar(theme), theme, adjusting(calls, [](Adjustments& a, float v) { a.text_size = v; }), window),
                   text("A", theme.muted, 15), resolved.text_size)));

    // Fonts.
    using zorv_core::theme::Fallback;
    using zorv_core::theme::Mono;
    using zorv_core::theme::Sans;
    // The enum is named in each call because it can't be deduced from a lambda passed for a
    // std::function parameter; the number of labels still is. Neither select is given a width.
    auto fonts = gui::div().flex_1().flex().flex_row().gap(10)
                     .child(label_select<Sans>("sans", "Text font", sans_labels, resolved.sans,
                                               [](Adjustments& a, std::optional<Sans> v) { a.sans = v; }, std::nullopt, calls, window, app))
                     .child(label_select<Mono>("mono", "Monospaced font", mono_labels, resolved.mono,
                                               [](Adjustments& a, std::optional<Mono> v) { a.mono = v; }, std::nullopt, calls, window, app));
    panel = std::move(panel).child(row(theme, "Text", false, std::move(fonts)));
    // The note names the font found by japanese_font for the resolved choice, which tells the user
    // what is drawn when the chosen faces are not installed.
    auto fallback = gui::div().flex_1().flex().flex_row().items_center().gap(10)
                        .child(fallback_select(resolved.fallback, calls, window, app))
                        .child(text("Japanese uses " + japanese_font(resolved.fallback), theme.muted, 12).flex_1()
                                   .id("japanese-note"));
    panel = std::move(panel).child(row(theme, "Fallback", false, std::move(fallback)));

    // The switch stores its state both ways, so turning it off writes false as an adjustment and
    // doesn't clear the field.
    controls::Switch colours{"app-colors", "Let each app keep one color of its own", resolved.app_colors, false,
                             [calls](bool on, gui::Window&, gui::App&) {
                                 if (auto held = calls.lock())
                                     held->adjust_theme([&](Adjustments& a) { a.app_colors = on; });
                             }};
    return std::move(panel).child(row(theme, "App colors", false, gui::div().child(std::move(colours).render(window, app))));
}

}
