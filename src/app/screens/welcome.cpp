/*
 * Draws the opening screen: a scrolling column with a composer, suggestion pills and layout cards,
 * between a fixed top bar and a setup strip at the bottom. Each render builds the boxes anew from
 * Input; what lasts between renders is the composer's text field, which Input refers to, and a
 * flag kept by the window for the first focus. A suggestion writes into the composer, and the
 * build button takes the text out again and passes it to the hands. Layout cards and the
 * start-without-an-app button call the hands directly. A chosen layout shows as selected once a
 * render receives it in Input.
 */
#include "app/screens/welcome.h"

#include "app/screens/agent_picker.h"
#include "app/screens/pictures.h"
#include "app/screens/sign_in.h"
#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "ui/kit/button.h"

#include "gui/window.h"

#include <array>
#include <string>
#include <utility>

namespace zorv_mac::screens::welcome {

namespace kit = zorv_ui::kit;
using live::LayoutPreset;
using ui::edges;
using ui::top_margin;
using zorv_ui::theme::with_opacity;

namespace {

// The cards are drawn in this order, in a grid whose column count of 3 matches the array's size. A
// preset added here also needs a case in preset_name and preset_description, or its card gets the
// fallback texts.
constexpr std::array<LayoutPreset, 3> presets{LayoutPreset::Sidebar, LayoutPreset::Dock, LayoutPreset::Focus};
// Sets the bar's height and the top of the scroller, and is subtracted from the column's top
// padding: 112 - 52 = 60, so the unscrolled title starts 112 px below the top of the screen even
// if the bar's height changes a little.
constexpr float top_bar_height = 52;

// Whether an agent is needed decides three things together: picker or needs-an-agent control, the
// hint about Return, and whether the build button is enabled. Without a composer the field box
// stays empty but keeps its minimum height of 56 px.
gui::Div composer_card(Input const& input, kit::Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    // To a screen reader a text field named by the question the screen asks.
    auto field_box = gui::div().id("welcome-composer").min_h(gui::px(56)).flex().flex_col()
                         .accessible({gui::Role::TextField, words::welcome_title});
    if (input.composer)
        field_box = std::move(field_box).child(gui::view(*input.composer));
    auto row = gui::div().margin(top_margin(10)).flex().flex_row().items_center().gap(8);
    bool agent = !input.needs_an_agent;
    if (agent)
        row = std::move(row).child(chat::agent_picker("welcome-agent", input.agent, false, reach, window, app));
    else
        row = std::move(row).child(chat::needs_an_agent(t, window, app));
    // An empty box that takes the free width, which pushes the hint and the button to the right
    // end of the row.
    row = std::move(row).child(gui::div().flex_1());
    if (agent)
        row = std::move(row).child(ui::text(t.muted, words::return_to_build, 12).id("return-to-build").whitespace_nowrap());
    // Uses while_alive rather than on_hands because the handler also needs the App, to clear the
    // field, and on_hands passes its function only the hands.
    auto build = kit::IconButton::make("build", ui::IconName::ArrowUp).label(words::build_it)
                     .on_press(ui::while_alive(reach, [composer = input.composer, hands = reach.hands](gui::Window&, gui::App& app) {
                         // Checked before anything is changed, so when the hands are missing the
                         // typed text stays in the field.
                         if (!composer || !hands)
                             return;
                         // The text is copied into its own string before the field is cleared,
                         // since a view would still point at the field's contents. An empty text
                         // is passed on like any other.
                         auto text = std::string(composer->read().text.view());
                         composer->update(app, [](zorv_ui::field::TextField& f, zorv_ui::field::Cx& cx) { f.clear(cx); });
                         hands->build_first_app(std::move(text));
                     }));
    build.size = kit::ButtonSize::Lg;
    build.variant = kit::ButtonVariant::Primary;
    build.disabled = !agent;
    row = std::move(row).child(std::move(build).render(window, app));
    return gui::div().margin(top_margin(34)).rounded(18).bg(t.panel).border(1, t.line2)
        .shadow({gui::Shadow{with_opacity(gui::black(), 0.04f), {0, 1}, 2, 0}, gui::Shadow{with_opacity(gui::black(), 0.07f), {0, 12}, 40, 0}})
        .padding(edges(18, 18, 12, 18)).flex().flex_col().child(std::move(field_box)).child(std::move(row));
}

// A press replaces the composer's whole text and moves focus there, so the person can edit the
// suggestion before building; it starts no build by itself. The handler keeps its own copies of
// the text and the composer handle, so it doesn't depend on the suggestion `s` staying in place.
// The id follows the position in the list.
gui::Div suggestion_pill(std::size_t index, live::welcome::Suggestion const& s, Input const& input, kit::Theme const& t, Reach const& reach) {
    gui::StyleRefinement hover;
    hover.background = gui::Fill{t.sel, {}};
    return gui::div().id("suggestion", static_cast<std::int64_t>(index)).flex().flex_row().items_center().gap(7).h(34).px_(12)
        .rounded(9999).border(1, t.line).bg(t.raised).text_size(12.5f).text_color(t.ink2).whitespace_nowrap()
        .cursor(gui::CursorStyle::Pointer).hover(hover)
        .child(ui::icon(t, ui::icon_named(s.icon), 14, t.muted)).child(gui::text(s.text))
        .on_click([press = ui::while_alive(reach, [composer = input.composer, text = s.text](gui::Window& window, gui::App& app) {
                       if (!composer)
                           return;
                       composer->update(app, [&](zorv_ui::field::TextField& f, zorv_ui::field::Cx& cx) { f.set_text(text, cx); });
                       composer->read().focus(window);
                   })](gui::ClickEvent const&, gui::EventControl&, gui::Window& window, gui::App& app) { press(window, app); });
}

// The whole card is the press target, and the round mark only shows the state. A press reports the
// preset to the hands and changes nothing in the card itself; `selected` comes from the caller.
gui::Div layout_card(LayoutPreset p, bool selected, kit::Theme const& t, Reach const& reach) {
    auto mark = gui::div().w(20).h(20).flex_shrink_none().rounded(9999).flex().items_center().justify(gui::Justify::Center);
    if (selected)
        mark = std::move(mark).bg(t.accent).child(ui::icon(t, ui::IconName::Check, 13, t.on_accent, 2.1f));
    else
        mark = std::move(mark).border(1.5f, t.line2);
    auto caption = gui::div().flex().flex_row().items(gui::AlignItems::Start).px_(4).gap(8)
                       .child(gui::div().flex_1().min_w(gui::px(0)).flex().flex_col()
                                  .child(gui::div().flex().flex_row().items_center().gap(7).text_size(13.5f).font_weight(600)
                                             .child(gui::text(preset_name(p)))
                                             .child(ui::text(t.muted, words::preset_tag, 11).font_weight(500)))
                                  .child(ui::text(t.muted, preset_description(p), 12).margin(top_margin(1))))
                       .child(std::move(mark));
    // The id comes from the preset's value, not its place in the row, so reordering the cards
    // leaves each one its id. The relative position makes the card the frame for the selection
    // ring, which is placed absolutely.
    auto card = gui::div().id("layout", static_cast<std::int64_t>(p)).relative().min_w(gui::px(0)).flex().flex_col().gap(10)
                    .accessible({gui::Role::Radio, preset_name(p), selected, {}, false, selected})
                    .padding(edges(8, 8, 12, 8)).rounded(14).bg(t.panel).cursor(gui::CursorStyle::Pointer)
                    .child(pictures::picture(p, t)).child(std::move(caption))
                    .on_click([press = ui::on_hands(reach, [p](Hands& hands) { hands.choose_layout(p); })](
                                  gui::ClickEvent const&, gui::EventControl&, gui::Window& window, gui::App& app) { press(window, app); });
    // The selected card keeps a 1 px border at zero opacity, so it takes the same space as the
    // others and nothing shifts when the choice moves. The ring lies outside the flow at a
    // negative inset, so it adds no size either. Returning here also leaves the selected card
    // without the hover border.
    if (selected)
        return std::move(card).border(1, with_opacity(t.accent, 0)).shadow(kit::Theme::shadow_panel(t))
            .child(gui::div().id("layout-ring").absolute().inset(gui::Edges<gui::Length>::all(gui::px(-3))).rounded(16).border(2, t.accent));
    gui::StyleRefinement hover;
    hover.border_color = t.line2;
    return std::move(card).border(1, t.line).hover(hover);
}

// Shows state only and has no press handler. A finished step gets a check in the ok colours, an
// open one a minus in the warn colours; the step's own icon stays muted in both cases.
gui::Div setup_step(std::size_t index, live::welcome::SetupStep const& step, kit::Theme const& t) {
    auto badge = gui::div().w(18).h(18).flex_shrink_none().rounded(9999).flex().items_center().justify(gui::Justify::Center)
                     .bg(step.done ? t.ok_soft : t.warn_soft)
                     .child(ui::icon(t, step.done ? ui::IconName::Check : ui::IconName::Minus, 11, step.done ? t.ok : t.warn, 2.1f));
    return gui::div().id("setup-step", static_cast<std::int64_t>(index)).flex().flex_row().flex_shrink_none().items_center().gap(8)
        .text_size(12.5f).text_color(t.ink2).whitespace_nowrap()
        .child(std::move(badge)).child(ui::icon(t, ui::icon_named(step.icon), 14, t.muted)).child(gui::text(step.text));
}

}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new preset. A value outside the three named ones falls through to "Sidebar".
char const* preset_name(LayoutPreset preset) {
    switch (preset) {
    case LayoutPreset::Sidebar: return "Sidebar";
    case LayoutPreset::Dock: return "Dock";
    case LayoutPreset::Focus: return "Focus";
    }
    return "Sidebar";
}

// Falls back to an empty text for an unknown value, where preset_name falls back to a real name.
char const* preset_description(LayoutPreset preset) {
    switch (preset) {
    case LayoutPreset::Sidebar: return "Spaces on the left, apps in a list";
    case LayoutPreset::Dock: return "Apps along the bottom edge";
    case LayoutPreset::Focus: return "One app at a time, switch with Ctrl+K";
    }
    return "";
}

// Input is taken by value so that the update notice can be moved out at the end. First focus
// happens once for as long as the window keeps the flag: std::exchange returns the old value and
// stores true, so the first render with a composer reads false and defers the focus, and later
// ones read true and skip it. The composer is tested first, so a render without one doesn't use up
// the flag.
gui::Div render(Input input, kit::Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto top_bar = gui::div().id("welcome-top-bar").absolute().top(gui::px(0)).left(gui::px(0)).right(gui::px(0)).h(top_bar_height).flex()
                       .flex_row().items_center().justify(gui::Justify::Center).gap(8).font_weight(600)
                       .child(pictures::mark(t)).child(gui::text("tallowin"));

    auto pills = gui::div().margin(top_margin(14)).flex().flex_row().flex_wrap().justify(gui::Justify::Center).gap(8);
    auto cards = gui::div().id("layout-cards").margin(top_margin(12)).grid(3).gap(12);
    for (auto p : presets)
        cards = std::move(cards).child(layout_card(p, p == input.layout, t, reach));
    auto heading = gui::div().margin(top_margin(44)).flex().flex_row().items(gui::AlignItems::Start).justify(gui::Justify::SpaceBetween)
                       .child(gui::div().text_size(14).font_weight(600).padding(edges(0.6f, 0, 0, 0)).child(gui::text(words::start_with_default_layout)))
                       .child(gui::div().flex().flex_row().items_center().gap(6).text_size(12.5f).text_color(t.muted)
                                  .child(ui::icon(t, ui::IconName::Fork, 13, t.muted)).child(gui::text(words::official_app)));
    // The composer takes focus when the screen opens, so typing lands in it.
    if (input.composer && !std::exchange(window.element_state<bool>("welcome-first-focus", [] { return false; }), true))
        window.defer([composer = *input.composer](gui::Window& w, gui::App&) { composer.read().focus(w); });
    auto without = kit::Button::make("start-without-an-app").label(words::start_without_an_app)
                       .on_press(ui::on_hands(reach, [](Hands& hands) { hands.start_without_an_app(); }));
    without.variant = kit::ButtonVariant::Ghost;
    // Built even when there is no model, so the strip keeps its place and the scroller's bottom
    // edge, set to the same height, still meets it.
    auto setup = gui::div().id("setup-bar").absolute().left(gui::px(0)).right(gui::px(0)).bottom(gui::px(0)).h(setup_bar_height)
                     .border_widths({1, 0, 0, 0}, t.line).bg(t.raised).flex().flex_row().items_center().px_(28).gap(22);
    // Without a model the pills and the strip stay empty, while the composer, the layout cards and
    // the start button are drawn as usual.
    if (input.model) {
        for (std::size_t i = 0; i < input.model->suggestions.size(); ++i)
            pills = std::move(pills).child(suggestion_pill(i, input.model->suggestions[i], input, t, reach));
        for (std::size_t i = 0; i < input.model->steps.size(); ++i)
            setup = std::move(setup).child(setup_step(i, input.model->steps[i], t));
    }
    // The column scrolls between the top bar and the setup strip, so that on a short window
    // every choice can be reached and none lies under the strip.
    auto main = gui::div().id("welcome-column").w(920).flex_shrink_none().padding(edges(112 - top_bar_height, 0, 28, 0)).flex().flex_col()
                    .child(gui::div().text_size(46).font_weight(600).line_height(1.04f).text_align(gui::TextAlign::Center)
                               .child(gui::text(words::welcome_title)))
                    .child(gui::div().flex().justify(gui::Justify::Center)
                               .child(ui::text(t.ink2, words::welcome_subtitle, 15).w(600).margin(top_margin(14))
                                          .text_align(gui::TextAlign::Center).line_height(1.55f)))
                    .child(composer_card(input, t, reach, window, app))
                    .child(std::move(pills))
                    .child(std::move(heading))
                    .child(std::move(cards))
                    .child(gui::div().margin(top_margin(14)).flex().flex_row().justify(gui::Justify::End)
                               .child(std::move(without).render(window, app)));
    // Fixed between the two bars by its top and bottom offsets, so its height follows the window.
    // The column inside refuses to shrink, so on a short window it overflows and scrolls instead
    // of being squeezed.
    auto scroller = gui::div().id("welcome-scroll").absolute().top(gui::px(top_bar_height)).left(gui::px(0)).right(gui::px(0))
                        .bottom(gui::px(setup_bar_height)).overflow_y_scroll().flex().flex_col().items_center()
                        .child(std::move(main));
    // The bar, the scroller and the strip are all placed absolutely, and the relative position
    // here makes this box the frame they are measured from.
    auto root = gui::div().id("welcome").flex_1().size_full().relative().flex().flex_col().items_center().bg(t.panel)
                    .child(std::move(top_bar)).child(std::move(scroller)).child(std::move(setup));
    return sign_in::notice_over_screen(std::move(root), std::move(input.update_notice), setup_bar_height);
}

}
