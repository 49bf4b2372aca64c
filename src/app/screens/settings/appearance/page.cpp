// The Appearance page: whose theme is edited, the window's mode, the grid of theme cards
// with the describe-a-theme box, the adjustments, a space's layout and the preview
// column. The page measures its own width once per frame and hands it to the window
// after the frame, only when it moved by more than half a pixel.
#include "app/screens/settings/appearance/appearance.h"
#include "app/screens/settings/controls.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"

#include "core/theme/colors.h"
#include "gui/path.h"
#include "gui/window.h"
#include "ui/kit/button.h"

#include <any>
#include <utility>

namespace zorv_mac::settings::appearance {

namespace {

using zorv_core::theme::ThemeChoice;
using zorv_core::theme::ThemeSpec;
using zorv_ui::theme::with_opacity;

// Render is called on the moved button and so uses it up, which is why the size and the disabled
// state have to be set before the last line. A disabled button still takes its press handler, so
// callers need no separate case for it.
gui::Div small_button(std::string id, std::string label, bool disabled, std::function<void(gui::Window&, gui::App&)> press,
                      gui::Window& window, gui::App& app) {
    auto b = zorv_ui::kit::Button::make(std::move(id)).label(std::move(label)).on_press(std::move(press));
    b.size = zorv_ui::kit::ButtonSize::Sm;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

// The line stretches with the card but keeps its height, because the first number of a point is a
// share of the width and the second is in pixels. In a box 100 px wide the point {0.2, 14} lands
// 20 px across and 14 px down. The paint callback runs later than this function, so it holds the
// accent by value.
gui::Div spark(gui::Hsla accent) {
    return gui::div().w(gui::percent(100)).h(22).on_paint([accent](gui::Bounds b, std::any&, gui::Window& w, gui::App&) {
        float const x = b.origin.x, y = b.origin.y, width = b.size.width;
        // With a 2 px stroke the points may reach 1 px past their own height. The values 3 to 18
        // therefore cover 2 to 19 and stay inside the 22 px box.
        std::pair<float, float> const points[] = {{0.025f, 18}, {0.2f, 14}, {0.35f, 15}, {0.5f, 8}, {0.675f, 10}, {0.825f, 4}, {0.975f, 3}};
        gui::PathBuilder path;
        path.move_to({x + width * points[0].first, y + points[0].second});
        for (std::size_t i = 1; i < std::size(points); ++i)
            path.line_to({x + width * points[i].first, y + points[i].second});
        gui::StrokeStyle style;
        style.width = 2;
        w.paint(path.stroke(accent, style));
    });
}

// Every colour comes from the theme passed in, not from the page's theme, so the same function can
// draw the light and the dark half of a card side by side. Both halves take flex_1 with a zero
// minimum width, which splits the strip evenly however narrow the card gets.
gui::Div mini_screen(Theme const& t) {
    // The bar sets no width: in the side column it stretches to the 14 px of its parent, and in
    // the content it is given a percentage by the caller.
    auto bar = [](float h, gui::Hsla c) { return gui::div().h(h).rounded(2).bg(c); };
    auto side = gui::div().flex().flex_col().gap(4).w(14).flex_shrink_none().padding({gui::px(2), gui::px(0), gui::px(0), gui::px(0)})
                    .child(bar(5, t.accent)).child(bar(5, with_opacity(t.ink, 0.25f))).child(bar(5, with_opacity(t.ink, 0.25f)));
    auto content = gui::div().flex().flex_col().gap(6).p(6).flex_1().min_w(gui::px(0)).rounded(5).bg(t.panel).border(1, t.line)
                       .child(bar(5, t.ink).w(gui::percent(60))).child(gui::div().h(4).rounded(2).bg(with_opacity(t.ink, 0.25f)).w(gui::percent(85)))
                       .child(spark(t.accent)).child(gui::div().w(26).h(9).rounded(3).bg(t.accent));
    return gui::div().flex().flex_row().gap(7).p(7).flex_1().min_w(gui::px(0)).bg(t.bg).child(std::move(side)).child(std::move(content));
}

// A card shows the theme as it would look once chosen, with the adjustments kept for it, and not
// the plain theme. Both modes are worked out for each card on each frame, whatever mode the window
// is in.
gui::Div card(Card const& c, std::size_t index, Edited const& edited, Theme const& theme, CallsRef const& calls) {
    // The pointer is followed without a check. Resolve sets it for each card it makes, and
    // anything else that builds a Card must do the same.
    auto const& spec = *c.spec;
    bool const selected = spec.id == edited.look.spec.id;
    // Adjustments are kept per theme id, so a theme that was never adjusted has no entry here and
    // gets the default ones instead.
    auto const forks = edited.look.choice.forks.find(spec.id);
    auto const adjustments = forks == edited.look.choice.forks.end() ? zorv_core::theme::Adjustments{} : forks->second;
    auto const light = Theme::from_core(ThemeSpec::theme(spec, adjustments, zorv_core::theme::Mode::Light));
    auto const dark = Theme::from_core(ThemeSpec::theme(spec, adjustments, zorv_core::theme::Mode::Dark));
    // The second line joins what is known. With the space "Work" and the description "Calm" it
    // reads "Work · Calm", with an empty description it is "Work" alone, and without a space it is
    // the description, which may be empty.
    std::string second = spec.description;
    if (c.made_in)
        second = spec.description.empty() ? *c.made_in : *c.made_in + " · " + spec.description;
    auto words = gui::div().flex().flex_col().flex_1().min_w(gui::px(0))
                     .child(line(spec.name, theme.ink, 13).font_weight(600)).child(line(second, theme.muted, 11.5f));
    auto bottom = gui::div().flex().flex_row().items_center().child(std::move(words));
    auto strip = gui::div().flex().flex_row().h(96).rounded(8).border(1, theme.line).overflow_hidden()
                     .child(mini_screen(light)).child(mini_screen(dark));
    // Each card is a radio button named by its theme, the chosen one checked; the chosen one
    // stays a Tab stop, so the keyboard reaches every card.
    auto box = gui::div().id("theme-card", static_cast<std::int64_t>(index)).relative().flex().flex_col().gap(8)
                   .padding({gui::px(7), gui::px(7), gui::px(10), gui::px(7)}).rounded(13).bg(theme.panel).min_w(gui::px(0))
                   .accessible({gui::Role::Radio, spec.name, selected, {}, false, selected});
    // The chosen card returns early and so gets neither the pointer cursor, the hover border nor
    // the choosing handler. Its click handler is empty because the theme is in force already.
    if (selected) {
        box = std::move(box).on_click([](gui::ClickEvent const&, gui::EventControl&, gui::Window&, gui::App&) {});
        bottom = std::move(bottom).child(gui::div().id("theme-card-check").flex().items_center().justify(gui::Justify::Center).w(18).h(18)
                                             .rounded(9).bg(theme.accent).flex_shrink_none()
                                             .child(icon(IconName::Check, 12, theme.on_accent, 2.1f)));
        // The transparent border takes the same 1 px as the visible border of the other cards, so
        // the content does not shift when the choice moves. The ring is placed absolutely, 3 px
        // outside the box, and takes no room in the layout either.
        return std::move(box).border(1, gui::Hsla{0, 0, 0, 0}).child(std::move(strip)).child(std::move(bottom))
            .child(gui::div().id("theme-card-ring").absolute().inset(gui::Edges<gui::Length>::all(gui::px(-3))).rounded(15)
                       .border(2, theme.accent));
    }
    return std::move(box).border(1, theme.line).cursor(gui::CursorStyle::Pointer)
        .hover(gui::StyleRefinement{std::nullopt, theme.line2, std::nullopt, std::nullopt})
        .child(std::move(strip)).child(std::move(bottom))
        .on_click([calls, id = spec.id](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App&) {
            if (e.button != gui::MouseButton::Left)
                return;
            // The calls are held weakly here, so a click that arrives after their owner has gone
            // chooses nothing.
            if (auto held = calls.lock())
                held->choose_theme(id);
            w.refresh();
        });
}

// The box takes two shapes of one type: the text area when the view has a description field, and
// otherwise a blank 34 px high that keeps the box from collapsing.
gui::Div describe_box(View const& view, Theme const& theme, gui::Window& window, gui::App& app) {
    auto field = view.fields.description
                     ? gui::div().id("describe-theme-text")
                           .child([&] {
                               // The lambda is run on the spot. It gives the area a place to be
                               // named between its making and its rendering, which a single
                               // expression inside the conditional could not do.
                               auto area = zorv_ui::kit::TextArea::make(*view.fields.description);
                               area.name = "Describe a theme";
                               return std::move(area).render(window, app);
                           }())
                     : gui::div().h(34);
    return gui::div().id("describe-theme").flex().flex_col().p(12).gap(10).rounded(13).bg(theme.raised).border(1.5f, theme.line2)
        .border_dashed().min_w(gui::px(0))
        .child(gui::div().flex().flex_row().items_center().gap(7).child(icon(IconName::Chat, 14, theme.accent))
                   .child(text("Describe a theme", theme.ink, 13).font_weight(600)))
        // A column, so that the field takes the box's width and wraps there: as a row's
        // item it would keep its unwrapped width and run past the card.
        .child(gui::div().flex_col().padding({gui::px(9), gui::px(10), gui::px(9), gui::px(10)}).rounded(9).bg(theme.panel)
                   .border(1, theme.line).text_color(theme.ink2).child(std::move(field)))
        .child(gui::div().flex().flex_row().items_center().gap(6).child(icon(IconName::ArrowUp, 12, theme.muted))
                   .child(text("Return sends it to Chat", theme.muted, 11.5f)));
}

// There are three states: all spaces are edited, a space without a theme of its own is edited, or
// a space with its own theme. The last one alone offers a way back, since the other two have
// nothing to give up.
gui::Div whose_theme(View const& view, Theme const& theme, CallsRef const& calls, gui::Window& window, gui::App& app) {
    auto out = gui::div().id("whose-theme").flex().flex_row().flex_wrap().items_center().gap_x(12).gap_y(6).min_h(gui::px(28));
    auto const* space = view.edited_space;
    auto sentence = [&](IconName name, std::string words) {
        return gui::div().flex().flex_row().items_center().gap(8).child(icon(name, 13, theme.muted))
            .child(text(std::move(words), theme.ink2, 12.5f));
    };
    // The null test has to come first, because the lines after it read the theme, the name and the
    // id through this pointer.
    if (!space)
        return std::move(out).child(sentence(IconName::Layers, "Every space uses this theme. A space can still have its own."));
    if (!space->theme)
        return std::move(out).child(
            sentence(IconName::Layers, filled("Uses the theme of all spaces. A theme picked here is for {} alone.", {space->name})));
    // The button's action keeps a copy of the space id and not the pointer, since the press
    // happens after this frame's view has been used.
    return std::move(out).child(sentence(IconName::Edit, filled("Its own theme, for {} alone.", {space->name})))
        .child(small_button("use-theme-of-all-spaces", "Use the theme of all spaces", false,
                            on_calls(calls, [id = space->id](Calls& c) { c.use_theme_of_all_spaces(id); }), window, app));
}

// The switch has no default, so a compiler can warn when a preset is added without its sentence.
// The empty text after it serves a value outside the enumeration.
std::string_view preset_description(LayoutPreset preset) {
    switch (preset) {
    case LayoutPreset::Sidebar: return "Spaces on the left, apps in a list";
    case LayoutPreset::Dock: return "Apps along the bottom edge";
    case LayoutPreset::Focus: return "One app at a time, switch with Ctrl+K";
    }
    return "";
}

// The preset the space is laid out with, to choose another.
gui::Div preset_row(live::workspace::Space const& space, Theme const& theme, CallsRef const& calls, gui::Window& window, gui::App& app) {
    // The options are built from the three presets in a fixed order, and the capitalised name
    // serves both as the value and as the label. The callback has to turn that value back into a
    // preset.
    std::vector<controls::Option> presets;
    for (auto p : {LayoutPreset::Sidebar, LayoutPreset::Dock, LayoutPreset::Focus}) {
        std::string name(live::layout_name(p));
        // This is plain ASCII arithmetic: 'd' is 100, and 100 - 97 + 65 gives 68, which is 'D'. It
        // holds just for a name that is not empty and starts with a small letter, so a new layout
        // name must keep to that.
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        presets.push_back({name, name, std::nullopt});
    }
    std::string current(live::layout_name(space.layout));
    // The current name goes through the same change as the options. Without it the value would
    // match none of them and no segment would be shown as chosen.
    current[0] = static_cast<char>(current[0] - 'a' + 'A');
    controls::Segmented layout{"layout", std::move(presets), current, false, [calls](std::string const& picked, gui::Window&, gui::App&) {
                                   std::string lower = picked;
                                   // The cast to unsigned char is needed because std::tolower is
                                   // undefined for negative values, which a plain char can hold
                                   // for bytes outside ASCII.
                                   for (auto& ch : lower)
                                       ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                                   // A value without a capital cannot be one of the options made
                                   // above, so it is turned away before the lookup. A picked
                                   // "Dock" becomes "dock", differs from what was picked, and is
                                   // looked up by name.
                                   auto preset = lower == picked ? std::nullopt : live::layout_from_name(lower);
                                   auto held = calls.lock();
                                   // Both have to be there: the name may match no layout, and the
                                   // owner of the calls may have gone since the control was drawn.
                                   if (preset && held)
                                       held->lay_out_edited_space(*preset);
                               }};
    layout.name = "Default Layout";
    return row(theme, "Default Layout", true,
               gui::div().flex().flex_col().gap(6).child(std::move(layout).render(window, app))
                   .child(text(std::string(preset_description(space.layout)), theme.muted, 12)));
}

// What the person may do with whose layout the space shows, and the undo or redo of the
// last layout step asked here.
std::optional<gui::Div> layout_buttons(live::workspace::Space const& space, zorv_host::space::SeenLayout const& seen,
                                       std::optional<LayoutStep> const& step, Theme const& theme, CallsRef const& calls,
                                       gui::Window& window, gui::App& app) {
    // The person's own layout comes first: while it is shown, the buttons concern sharing it or
    // leaving it. The official layout is offered just when the space's layout is shown, has been
    // changed and may be changed by this person.
    std::vector<gui::Div> buttons;
    if (seen.own) {
        if (seen.may_change)
            buttons.push_back(small_button("use-own-layout-for-everyone", "Use this layout for everyone", false,
                                           on_calls(calls, [id = space.id](Calls& c) { c.use_own_layout_for_everyone(id); }), window, app));
        // When the space's layout has moved on since the person made theirs, whose_layout shows a
        // notice whose Apply button makes this same call. Leaving this button out then keeps the
        // action from appearing twice.
        if (!seen.own_behind)
            buttons.push_back(small_button("use-space-layout", filled("Use {}'s layout", {space.name}), false,
                                           on_calls(calls, [id = space.id](Calls& c) { c.use_space_layout(id); }), window, app));
    } else if (seen.forked && seen.may_change) {
        buttons.push_back(small_button("use-official-layout", "Use the official one", false,
                                       on_calls(calls, [id = space.id](Calls& c) { c.use_official_layout(id); }), window, app));
    }
    std::optional<gui::Div> step_row;
    if (step) {
        using State = LayoutStep::State;
        auto r = gui::div().flex().flex_row().items_center().gap(10);
        if (step->note)
            r = std::move(r).child(text(*step->note, theme.muted, 12).id("layout-step-note"));
        // While the undo or redo is under way its button stays in place but disabled, so the step
        // cannot be asked for twice. Undo belongs to Changed and Undoing, redo to Undone and
        // Redoing, and the two are never shown together.
        if (step->state == State::Changed || step->state == State::Undoing)
            r = std::move(r).child(small_button("undo-layout-step", "Undo", step->state == State::Undoing,
                                                on_calls(calls, [](Calls& c) { c.undo_layout_step(); }), window, app));
        else if (step->state == State::Undone || step->state == State::Redoing)
            r = std::move(r).child(small_button("redo-layout-step", "Redo", step->state == State::Redoing,
                                                on_calls(calls, [](Calls& c) { c.redo_layout_step(); }), window, app));
        step_row = std::move(r);
    }
    // Returning nothing, rather than an empty row, lets the caller leave the line out, so no gap
    // appears below the text.
    if (buttons.empty() && !step_row)
        return std::nullopt;
    auto line = gui::div().flex().flex_row().flex_wrap().items_center().gap_x(12).gap_y(6);
    for (auto& b : buttons)
        line = std::move(line).child(std::move(b));
    if (step_row)
        line = std::move(line).child(std::move(*step_row));
    return line;
}

// Whose layout the space shows: the space's, the official one or the person's own.
gui::Div whose_layout(live::workspace::Space const& space, zorv_host::space::SeenLayout const& seen, Theme const& theme,
                      CallsRef const& calls, gui::Window& window, gui::App& app) {
    // The own layout is tested before the changed one, so a person with their own layout reads
    // about theirs even when the space's layout has been changed as well.
    bool const own = seen.own, changed = seen.forked;
    auto control = gui::div().flex().flex_col().gap(8).flex_1().min_w(gui::px(0));
    // A space that is not shared gets one short line and returns here. The sentences below speak
    // of other people in the space and would make no sense for it.
    if (!seen.shared)
        return std::move(control).child(text(changed ? "Changed by you" : "The official one", theme.muted, 12));
    std::string first = own ? "Your own layout, which only you see."
                            : changed ? filled("{}'s layout, the same for everyone in it.", {space.name})
                                      : filled("{}'s layout, the official one.", {space.name});
    control = std::move(control).child(text(first, theme.ink2, 12.5f));
    // This hint is for a person who sees the space's layout but may not change it. Someone with
    // their own layout has been told so in the sentence above.
    if (!own && !seen.may_change)
        control = std::move(control).child(text("A change you ask Chat for becomes your own.", theme.muted, 12));
    // The notice needs both flags: there is nothing to fall behind for a person who follows the
    // space's layout directly. Apply replaces the person's layout through use_space_layout.
    if (own && seen.own_behind)
        control = std::move(control).child(
            gui::div().id("space-layout-changed").flex().flex_row().items_center().gap(8).rounded(8).bg(theme.sunk)
                .padding({gui::px(8), gui::px(12), gui::px(8), gui::px(12)})
                .child(gui::div().flex().flex_row().items_center().gap(8).flex_1().min_w(gui::px(0))
                           .child(icon(IconName::Info, 13, theme.ink2))
                           .child(text(filled("{}'s layout changed since you made yours.", {space.name}), theme.ink2, 12)))
                .child(small_button("apply-space-layout", "Apply", false,
                                    on_calls(calls, [id = space.id](Calls& c) { c.use_space_layout(id); }), window, app)));
    return control;
}

// The edited space is dereferenced at once, so this may be called just when there is one. The page
// body tests that before calling.
gui::Div layout_section(View const& view, Theme const& theme, CallsRef const& calls, gui::Window& window, gui::App& app) {
    auto const& space = *view.edited_space;
    // The result is a copy, either of what the space reports or of a fixed set of flags for a
    // space that reports nothing, so the code below needs no further test for a missing value. The
    // flags are given by position, so reordering the fields of SeenLayout would change their
    // meaning here without an error.
    auto const seen = space.layout_seen.value_or(zorv_host::space::SeenLayout{false, false, false, false, true});
    auto box = section_box(theme).id("layout-section")
                   .child(heading(theme, "Layout", text(filled("For {}. Each space keeps its own.", {space.name}), theme.muted, 12)))
                   .child(preset_row(space, theme, calls, window, app));
    auto const& step = view.editor.layout_step;
    // The editor keeps a single layout step, which may belong to another space than the one now
    // edited. Comparing ids keeps an undo for one space from being offered under another.
    bool const step_here = step && step->space == space.id;
    // With nothing to tell about whose layout it is and no step to undo, the section ends after
    // the presets.
    if (!(seen.shared || seen.forked || step_here))
        return box;
    auto control = whose_layout(space, seen, theme, calls, window, app);
    // A step of another space is passed on as nothing, so layout_buttons draws no note and no undo
    // for it.
    if (auto line = layout_buttons(space, seen, step_here ? step : std::nullopt, theme, calls, window, app))
        control = std::move(control).child(std::move(*line));
    return std::move(box).child(row(theme, "Sidebar", false, std::move(control)).id("whose-layout"));
}

}

// The cards and the space hold pointers into the view's workspace, so the result must not outlive
// the view and is built anew for each frame.
Edited resolve(View const& view, bool dark) {
    Edited e;
    e.space = view.edited_space;
    // A space offers its own list of themes, with no place of origin on the cards. For all spaces
    // the list is the offered one, where a theme can carry the space it was made in.
    if (e.space) {
        e.look = view.workspace.look_of(*e.space);
        for (auto const& spec : e.space->themes)
            e.cards.push_back({&spec, std::nullopt});
    } else {
        e.look = view.workspace.all_spaces.look();
        for (auto const& offered : view.workspace.all_spaces.offered) {
            std::optional<std::string> made_in;
            // The origin is kept as an id and looked up for its name. If the space can't be found,
            // the name stays empty and the card shows just its description.
            if (offered.space)
                if (auto const* s = view.workspace.find(*offered.space))
                    made_in = s->name;
            e.cards.push_back({&offered.spec, made_in});
        }
    }
    // The order matters from here on: the adjustments come from the look chosen above, the
    // resolved look and the core theme need those adjustments, and the window theme is converted
    // from the core one.
    e.adjustments = ThemeChoice::adjustments(e.look.choice);
    e.resolved = ThemeSpec::resolved(e.look.spec, e.adjustments);
    e.dark = dark;
    e.core = ThemeSpec::theme(e.look.spec, e.adjustments, dark ? zorv_core::theme::Mode::Dark : zorv_core::theme::Mode::Light);
    e.theme = Theme::from_core(e.core);
    return e;
}

// The control drops below the label once the row has less than 120 + 16 + 250 = 386 px. The
// element id is made from the label, so two rows with the same label would share an id.
gui::Div row(Theme const& theme, std::string label, bool first, gui::Div control) {
    auto r = gui::div().id("appearance-row-" + label).flex().flex_row().flex_wrap().items_center().gap_x(16).gap_y(8)
                 .min_h(gui::px(44)).py(8)
                 .child(gui::div().w(120).flex_shrink_none().text_size(13).text_color(theme.ink2).child(gui::text(std::move(label))))
                 .child(std::move(control).grow(1).basis(gui::px(250)).min_w(gui::px(250)).flex().flex_row().items_center());
    // The line is drawn above each row but the first, which separates neighbours without a stray
    // line at the top of the box.
    if (!first)
        r = std::move(r).border_widths({1, 0, 0, 0}, theme.line);
    return r;
}

gui::Div section_box(Theme const& theme) {
    return gui::div().flex().flex_col().padding({gui::px(6), gui::px(18), gui::px(6), gui::px(18)}).border(1, theme.line).rounded(12);
}

// The title keeps its width and the right part is pushed to the far end. Callers with nothing to
// show there still have to pass an element.
gui::Div heading(Theme const& theme, std::string title, gui::Div right) {
    return gui::div().flex().flex_row().items_center().justify(gui::Justify::SpaceBetween).gap(12)
        .padding({gui::px(8), gui::px(0), gui::px(4), gui::px(0)})
        .child(gui::div().flex_shrink_none().text_size(13.5f).font_weight(600).text_color(theme.ink).child(gui::text(std::move(title))))
        .child(std::move(right));
}

namespace {

// The width is handed over after the frame, and only when it moved.
gui::Div measuring(View const& view, CallsRef const& calls) {
    // The element has no height and the full width, so it measures without showing. The width
    // travels from here to the editor through the calls, and the next frame reads it back from the
    // view to choose its arrangement.
    return gui::div().id("appearance-measure").w(gui::percent(100)).h(0).flex_shrink_none().on_prepaint(
        [calls, kept = view.editor.measured_width](gui::Bounds b, gui::Window& w, gui::App&) -> std::any {
            // The comparison with the width this frame was built from is what ends the cycle.
            // Without it each frame would report a width and ask for another frame, and the page
            // would redraw endlessly.
            if (width_moved(kept, b.size.width))
                w.defer([calls, width = b.size.width](gui::Window& window, gui::App&) {
                    if (auto held = calls.lock())
                        held->measured_width(width);
                    window.refresh();
                });
            return {};
        });
}

// The title, and which spaces' theme is edited and whether the window is light or dark.
gui::Div page_header(View const& view, Theme const& theme, bool wide, CallsRef const& calls, gui::Window& window, gui::App& app) {
    auto title = gui::div().flex().flex_col().flex_1().min_w(gui::px(0))
                     .child(gui::div().text_size(26).font_weight(600).line_height(1.15f).text_color(theme.ink).child(gui::text("Appearance")))
                     .child(gui::div().margin({gui::px(6), gui::px(0), gui::px(0), gui::px(0)}).text_size(13.5f).text_color(theme.ink2)
                                .child(gui::text("One theme for every app in a space. Apps draw with its tokens, so they change together.")));
    // The text "all spaces" shares one list with the space ids and stands for having no space, so
    // it must not be the id of a real one.
    std::vector<controls::Option> targets{{"all spaces", "All spaces", std::nullopt}};
    for (auto const& s : view.workspace.spaces)
        targets.push_back({s.id, s.name, std::nullopt});
    controls::Select target{"theme-space", std::move(targets), view.edited_space ? view.edited_space->id : "all spaces", 170.f, false,
                            [calls](std::string const& value, gui::Window&, gui::App&) {
                                auto held = calls.lock();
                                if (!held)
                                    return;
                                // The marker is turned back into an empty optional here, so the
                                // text itself does not reach the calls. Any other value is passed
                                // on as a space id.
                                held->edit_theme_of(value == "all spaces" ? std::nullopt : std::optional<std::string>(value));
                            }};
    target.name = "Theme for";
    using zorv_ui::theme::Mode;
    // This shows the setting and not its outcome: with System chosen the control says System,
    // whether the window is light or dark at the moment.
    auto mode_name = view.appearance == Mode::Light ? "Light" : view.appearance == Mode::Dark ? "Dark" : "System";
    controls::Segmented mode{"appearance",
                             {{"Light", "Light", IconName::Sun}, {"Dark", "Dark", IconName::Moon}, {"System", "System", IconName::Laptop}},
                             mode_name,
                             false,
                             [calls](std::string const& value, gui::Window&, gui::App&) {
                                 // The mode stays empty for a value that matches none of the three
                                 // names, and then the setting is left alone.
                                 std::optional<Mode> m;
                                 if (value == "Light")
                                     m = Mode::Light;
                                 else if (value == "Dark")
                                     m = Mode::Dark;
                                 else if (value == "System")
                                     m = Mode::System;
                                 auto held = calls.lock();
                                 if (m && held)
                                     held->set_appearance(*m);
                             }};
    mode.name = "Light or dark";
    auto controls_row = gui::div().flex().flex_row().flex_wrap().items_center().gap(16)
                            .child(gui::div().flex().flex_row().items_center().gap(8).child(text("Theme for", theme.muted, 12.5f))
                                       .child(std::move(target).render(window, app)))
                            .child(std::move(mode).render(window, app));
    return wide ? gui::div().id("appearance-header").flex().flex_row().gap(16).child(std::move(title)).child(std::move(controls_row))
                : gui::div().id("appearance-header").flex().flex_col().gap(14).child(std::move(title)).child(std::move(controls_row));
}

// The adjustments and the layout beside the previews, or above them when narrow.
gui::Div page_body(Edited const& edited, View const& view, Theme const& theme, bool wide, CallsRef const& calls,
                   gui::Window& window, gui::App& app) {
    // The zero minimum width lets this side shrink below the natural width of its content.
    // Otherwise long rows would push the preview column out of the page.
    auto left = gui::div().id("appearance-left").flex().flex_col().gap(12).flex_1().min_w(gui::px(0))
                    .child(adjust(edited, view, theme, calls, window, app));
    // The layout belongs to one space, so the section is left out while the theme of all spaces is
    // edited.
    if (view.edited_space)
        left = std::move(left).child(layout_section(view, theme, calls, window, app));
    auto preview_column = gui::div().id("appearance-preview").flex().flex_col().gap(12)
                              .child(preview::live(edited, window, app))
                              .child(preview::tokens(edited, theme))
                              .child(preview::contrast(edited, theme));
    // Beside the adjustments the previews keep 340 px and the left side takes what remains.
    // Stacked, they use the whole width.
    preview_column = wide ? std::move(preview_column).w(340).flex_shrink_none() : std::move(preview_column).w(gui::percent(100));
    return wide ? gui::div().flex().flex_row().gap(22).items(gui::AlignItems::Start).child(std::move(left)).child(std::move(preview_column))
                : gui::div().flex().flex_col().gap(12).child(std::move(left)).child(std::move(preview_column));
}

}

// Two themes are in play. The window's own theme draws the page, while the edited one goes to the
// cards and the previews and follows the window's light or dark mode.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto const edited = resolve(view, theme.dark);
    // The width comes from an earlier frame, because this one has not been laid out yet. The
    // number of columns and the wide arrangement are both worked out from this one value, so they
    // agree with each other within a frame.
    float const room = appearance_room(view.editor.measured_width);
    int const columns = card_columns(room);
    bool const wide = wide_arrangement(room);
    auto measure = measuring(view, calls);
    auto header = page_header(view, theme, wide, calls, window, app);

    // The theme cards, the describe box last.
    auto grid = gui::div().id("theme-cards").grid(columns).gap(12);
    // The index becomes part of the card's element id, so a card is identified by its place in the
    // list and not by its theme.
    for (std::size_t i = 0; i < edited.cards.size(); ++i)
        grid = std::move(grid).child(card(edited.cards[i], i, edited, theme, calls));
    grid = std::move(grid).child(describe_box(view, theme, window, app));
    auto themes = gui::div().flex().flex_col().gap(10).child(whose_theme(view, theme, calls, window, app)).child(std::move(grid));

    auto column = gui::div().flex().flex_col().gap(18).min_w(gui::px(380)).child(std::move(header)).child(std::move(themes))
                      .child(page_body(edited, view, theme, wide, calls, window, app));
    // The measuring element sits inside the padding, so the reported width is that of the content:
    // a page 900 px wide reports 900 - 36 - 36 = 828.
    return gui::div().id("settings-page").flex().flex_col().padding({gui::px(28), gui::px(36), gui::px(28), gui::px(36)})
        .child(std::move(measure)).child(std::move(column));
}

}
