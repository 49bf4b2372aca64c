/*
 * Draws a colour picker: a trigger showing the current colour, and a popover with swatches, a
 * saturation-value square, a hue strip and a hex field. Each frame `into_any_element` fetches the
 * state kept under the id, stores the caller's value and handlers in it, and builds the elements
 * from the colour to draw. Pointer events go through `Reports` to the gesture functions, which
 * decide what is reported; a submitted code comes in through the field's subscription. State
 * changes ask for a new frame, since the elements themselves hold no state.
 */
#include "ui/controls/color_picker.h"

#include "ui/controls/keys.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/text.h"
#include "ui/theme/theme.h"

#include "core/theme/choice.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::color_picker {

namespace {

gui::Hsla hsla_of(Color c) { return theme::hsla(c.rgba); }

gui::Shadow inner_ring(Theme const& theme) { return gui::Shadow{faded(theme.ink, 0.12f), {}, 0, 1, true}; }

// Live colours do not go straight to the handler: they wait in the gesture's `live`, which limits
// them to one a frame however often the pointer moves. Without a change handler nothing is queued.
void offer(Reports const& r, Color color, gui::Window& window) {
    if (r.listeners.on_change)
        r.picking->gesture.live.wait(color, r.listeners.on_change, window);
}

// For choices made in one go, a swatch or a typed code. Change is heard before commit, the same
// order as at the end of a drag.
void both(Listeners const& l, Color color, gui::Window& window, gui::App& app) {
    if (l.on_change)
        (*l.on_change)(color, window, app);
    if (l.on_commit)
        (*l.on_commit)(color, window, app);
}

Bounds bounds_of(gui::Bounds b) { return {b.left(), b.top(), b.size.width, b.size.height}; }

}

// Makes the state when the id is first seen and gives the same one afterwards, so the field's text
// and a drag under way last across frames although the picker is built anew each time.
std::shared_ptr<Picking> Picking::keyed(std::string const& id, gui::Window& window, gui::App& app) {
    return window.element_state<std::shared_ptr<Picking>>("color-picking:" + id, [&] {
        auto p = std::make_shared<Picking>();
        auto made = field::TextField::make(window);
        made.placeholder = "#RRGGBB";
        p->field = app.create(std::move(made));
        // The subscription is stored in the picking, so a closure owning the picking would form a
        // cycle and neither would be freed. The weak pointer avoids that, and a failed lock ends
        // the callback.
        std::weak_ptr<Picking> weak = p;
        gui::Window* shown_in = &window;  // the picking is state of this window and ends before it
        p->subscription = app.subscribe<field::FieldEvent>(p->field->id(), [weak, shown_in](field::FieldEvent const& e, gui::App& a) {
            auto const* submitted = std::get_if<field::field_event::Submitted>(&e);
            auto picking = weak.lock();
            if (!submitted || !picking)
                return;
            // Reads the listeners at the moment of submitting. The subscription is made once, but
            // the listeners are replaced every frame, so the latest value and handlers are used.
            auto const applied = apply_hex(picking->gesture, submitted->text, picking->listeners.value);
            if (!applied)
                return;
            // The field gets the code in full even when the colour already is the value and
            // nothing is reported.
            picking->field->update(a, [&](field::TextField& f, field::Cx& cx) { f.set_text(applied->text, cx); });
            shown_in->refresh();
            if (applied->report)
                both(picking->listeners, *applied->report, *shown_in, a);
        });
        return p;
    });
}

void Reports::press(Target target, gui::Point at, gui::Window& window, gui::App&) const {
    auto const color = color_picker::press(picking->gesture, target, at.x, at.y, listeners.value);
    offer(*this, color, window);
    // The gesture now has a target, and the new frame is the one in which `popover` adds the layer
    // that follows the pointer.
    window.refresh();
}

void Reports::drag(gui::Point at, gui::Window& window, gui::App&) const {
    // None when no drag is under way or the Hsv is unchanged, as when the pointer moves further
    // out beyond a corner. Then there is neither a report nor a redraw.
    if (auto color = color_picker::drag(picking->gesture, at.x, at.y)) {
        offer(*this, *color, window);
        window.refresh();
    }
}

void Reports::release(gui::Window& window, gui::App& app) const {
    // The gesture ends first, so the handlers below find no drag under way. A live colour still
    // waiting goes out before the commit, which keeps the commit the last thing heard.
    auto const out = color_picker::release(picking->gesture);
    window.refresh();
    if (out.flush && listeners.on_change)
        (*listeners.on_change)(*out.flush, window, app);
    if (out.commit && listeners.on_commit)
        (*listeners.on_commit)(*out.commit, window, app);
}

void Reports::pick(Color color, gui::Window& window, gui::App& app) const {
    // The popover closes even when the swatch already is the value; only the report is left out.
    // The handlers run last, after the gesture and the popover have been dealt with.
    auto const report = color_picker::pick(picking->gesture, color, listeners.value);
    window.refresh();
    dropdown->close(window);
    if (report)
        both(listeners, *report, window, app);
}

void follow_pointer(Reports const& reports, gui::Window& window) {
    follow_drag(
        window, [reports](gui::Point at, gui::Window& w, gui::App& app) { reports.drag(at, w, app); },
        [reports](gui::Window& w, gui::App& app) { reports.release(w, app); });
}

// A list from the caller is used as it is, even an empty one, which leaves the grid out of the
// popover. Otherwise the nine named colours come in this fixed order and fill one row of the grid.
std::vector<Color> theme_swatches(std::optional<std::vector<Color>> const& given, Theme const& theme) {
    if (given)
        return *given;
    static constexpr std::string_view order[] = {"orange", "violet", "blue", "green", "yellow", "pink", "teal", "graphite", "sand"};
    std::vector<Color> out;
    for (auto name : order) {
        auto c = zorv_core::theme::app_color(name).fill;
        // In a dark theme graphite takes the theme's own dark tile colour in place of its usual
        // fill.
        if (theme.dark && name == "graphite") {
            auto const rgba = gui::to_rgba(theme.tile_dark);
            // Rounded and held to 0 to 255, so that no channel spills into its neighbour when
            // shifted into place: 0.5 gives lround(127.5) = 128.
            auto const byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L)); };
            c = Color::from_rgb(byte(rgba.r) << 16 | byte(rgba.g) << 8 | byte(rgba.b));
        }
        out.push_back(c);
    }
    return out;
}

namespace {

gui::Div thumb(gui::Hsla fill, bool square) {
    auto t = gui::div()
                 .absolute()
                 .w(16)
                 .h(16)
                 .rounded(9999)
                 .border(2, gui::white())
                 .bg(fill)
                 .shadow({gui::Shadow{gui::black().with_alpha(0.28f), {}, 0, 0.5f, false},
                          gui::Shadow{gui::black().with_alpha(0.25f), {0, 1}, 3, 0, false}});
    // The caller places the top left corner on the point, and a margin of minus half the 16 pixels
    // centres the thumb there. On the strip this is done across only, as its caller sets the top
    // itself.
    return std::move(t).margin({gui::px(square ? -8.0f : 0.0f), gui::px(0), gui::px(0), gui::px(-8)});
}

// Holds a raw pointer, so the cell must still exist when the element is laid out. Both callers
// pass a rectangle inside the picking's gesture, which `at` reads at the next press or drag step.
gui::Div recorder(Bounds* cell) {
    return gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().on_prepaint(
        [cell](gui::Bounds b, gui::Window&, gui::App&) {
            *cell = bounds_of(b);
            return std::any();
        });
}

gui::Div swatch(std::size_t index, Color color, bool selected, Reports const& reports, Theme const& theme) {
    auto fill = hsla_of(color);
    auto box = gui::div()
                   .id("swatch", static_cast<std::int64_t>(index))
                   .relative()
                   .w(20)
                   .h(20)
                   .flex_shrink_none()
                   .rounded(9999)
                   .bg(fill)
                   .shadow({inner_ring(theme)})
                   .accessible({gui::Role::Button, Color::hex(color), {}, {}, false, selected, {}})
                   .on_mouse_down(gui::MouseButton::Left,
                                  [reports, color](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App& a) {
                                      // The choice is made on the press itself, and the event
                                      // stops here so that nothing behind the swatch acts on it
                                      // too.
                                      reports.pick(color, w, a);
                                      c.stop_propagation();
                                  });
    // The ring is 28 wide around a swatch of 20, which leaves 4 pixels on each side: 2 of border
    // and 2 of gap.
    if (selected)
        box = std::move(box).child(
            gui::div().absolute().top(gui::px(-4)).left(gui::px(-4)).w(28).h(28).rounded(9999).border(2, fill));
    else
        box = std::move(box).hover({{}, {}, {}, 0.85f});
    return box;
}

// The pure hue lies at the bottom, white fading out to the right shows saturation, and black
// growing downwards shows value. This has to agree with `at`, which reads positions the same way:
// s = 0.25 and v = 0.75 put the thumb 25% from the left and 25% from the top.
gui::Div square(Hsv const& drawn, Reports const& reports, Theme const& theme) {
    float const radius = theme.radii.md * 6 / 9;
    auto layer = [radius] { return gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().rounded(radius); };
    auto white = gui::white();
    auto black = gui::black();
    return gui::div()
        .id("square")
        .relative()
        .w(gui::percent(100))
        .h(152)
        .rounded(radius)
        .bg(hsla_of(Hsv::color({drawn.h, 1, 1})))
        .child(layer().bg(gui::LinearGradient{90, white, white.with_alpha(0)}))
        .child(layer().bg(gui::LinearGradient{180, black.with_alpha(0), black}))
        .child(layer().shadow({inner_ring(theme)}))
        .child(recorder(&reports.picking->gesture.square))
        .child(thumb(hsla_of(Hsv::color(drawn)), true)
                   .left(gui::percent(static_cast<float>(std::clamp(drawn.s, 0.0, 1.0)) * 100))
                   .top(gui::percent(static_cast<float>(1 - std::clamp(drawn.v, 0.0, 1.0)) * 100)))
        .on_mouse_down(gui::MouseButton::Left, [reports](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
            reports.press(Target::Square, e.position, w, a);
        });
}

gui::Div strip(Hsv const& drawn, Reports const& reports, Theme const& theme) {
    auto track = gui::div().relative().w(gui::percent(100)).h(12).flex().flex_row();
    // One gradient between two colours cannot pass through all hues, so there are six, each
    // joining pure hues 60 degrees apart: the third runs from 120 to 180.
    for (int i = 0; i < 6; ++i) {
        auto seg = gui::div().flex_1().h(gui::percent(100)).bg(
            gui::LinearGradient{90, hsla_of(Hsv::color({i * 60.0, 1, 1})), hsla_of(Hsv::color({(i + 1) * 60.0, 1, 1}))});
        // Only the outer ends are rounded, by half the track's height of 12, so the six pieces
        // read as one bar.
        if (i == 0)
            seg = std::move(seg).radii({6, 0, 0, 6});
        if (i == 5)
            seg = std::move(seg).radii({0, 6, 6, 0});
        track = std::move(track).child(std::move(seg));
    }
    // A hue of 360 is not wrapped to 0. Both are the same red, but wrapping would make a thumb
    // dragged to the right end jump to the left one.
    double const hue = std::clamp(drawn.h, 0.0, 360.0);
    // The thumb's top is (12 - 16) / 2 = -2, which centres its 16 pixels on the 12 pixel track.
    track = std::move(track)
                .child(gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().rounded(9999).shadow({inner_ring(theme)}))
                .child(recorder(&reports.picking->gesture.strip))
                .child(thumb(hsla_of(Hsv::color({drawn.h, 1, 1})), false)
                           .left(gui::percent(static_cast<float>(hue / 360) * 100))
                           .top(gui::px(-2)));
    // The area that takes a press is 16 high, while the recorder measures the 12 high track. Their
    // widths are equal and the strip uses only x, so the difference does not matter.
    return gui::div()
        .id("hue")
        .relative()
        .w(gui::percent(100))
        .h(16)
        .flex()
        .flex_row()
        .items_center()
        .child(std::move(track))
        .on_mouse_down(gui::MouseButton::Left, [reports](gui::MouseDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App& a) {
            reports.press(Target::Strip, e.position, w, a);
        });
}

// The colour drawn this frame: the dragged one while a drag is under way, else the value.
struct Drawn {
    Hsv hsv;
    // What the trigger, the hex field and the ringed swatch show; none when there is neither a
    // value nor a drag.
    std::optional<Color> current;
    bool dragging = false;
};

// During a drag the gesture wins over the caller's value, which may lag behind or stay as it was
// until the commit. The thumb and the hex code therefore keep up with the pointer.
Drawn drawn_of(Gesture const& gesture, std::optional<Color> value) {
    auto const shown = showing(gesture, value);
    bool const dragging = gesture.target.has_value() && gesture.hsv.has_value();
    if (!dragging)
        return {shown, value, false};
    return {*gesture.hsv, Hsv::color(*gesture.hsv), true};
}

// The hex field follows the colour while the person is not typing in it.
void follow_in_field(kit::Field& hex, std::optional<Color> current, gui::Window& window, gui::App& app) {
    // Setting the text now would overwrite a half-typed code.
    if (window.is_focused(hex.read().focus_handle))
        return;
    std::string const text = current ? Color::hex(*current) : "";
    // The comparison spares the field an update on each frame when nothing changed.
    if (hex.read().text != text)
        hex.update(app, [&](field::TextField& f, field::Cx& cx) { f.set_text(text, cx); });
}

// The trigger's colour dot and hex code, or "No color".
gui::Div dot(std::optional<Color> current, Theme const& theme) {
    float const s = theme.scale;
    return gui::div()
        .w(18 * s)
        .h(18 * s)
        .flex_shrink_none()
        .rounded(theme.radii.md * 5 / 9)
        .bg(current ? theme::hsla(current->rgba) : theme.sunk)
        .shadow({gui::Shadow{faded(theme.ink, 0.12f), {}, 0, 1, true}});
}

gui::Div hex_words(std::optional<Color> current, Theme const& theme) {
    // A minimum width of zero lets this flex child shrink below its text, without which the
    // ellipsis could not appear.
    auto words = gui::div().flex_1().min_w(gui::px(0)).text_ellipsis();
    if (current)
        return kit::family(std::move(words), theme.fonts.mono, theme).text_color(theme.ink).child(gui::text(Color::hex(*current)));
    return std::move(words).text_color(theme.muted).child(gui::text("No color"));
}

gui::Div trigger_box(ColorPicker const& picker, kit::overlay::Dropdown const& dropdown, std::optional<Color> current, bool open,
                     bool ring, Theme const& theme) {
    float const s = theme.scale;
    std::vector<gui::Shadow> shadows = Theme::shadow_control(theme);
    if (ring)
        shadows.push_back(focus_ring(theme));
    return kit::sans(gui::div(), theme)
        .id(picker.id)
        .relative()
        .flex()
        .flex_row()
        .flex_shrink_none()
        .items_center()
        .gap(8 * s)
        .h(by_density(theme, 29.0f, 34.0f, 39.0f) * s)
        .padding({gui::px(0), gui::px(by_density(theme, 9.0f, 10.0f, 12.0f) * s), gui::px(0),
                  gui::px(by_density(theme, 7.0f, 8.0f, 9.0f) * s)})
        .min_w(gui::px(128 * s))
        .rounded(theme.radii.md * 8 / 9)
        .border(1, theme.line2)
        .bg(open ? theme.raised : theme.panel)
        .shadow(std::move(shadows))
        .text_size(body_part(theme, 12.5f))
        .line_height(1.45f)
        .font_weight(400)
        .accessible({gui::Role::ColorWell, picker.label.value_or(""), {}, open, picker.disabled, false,
                     current ? Color::hex(*current) : std::string("No color")})
        .child(dot(current, theme))
        .child(hex_words(current, theme))
        .child(gui::svg(std::string(icons::svg(icons::IconName::ChevronDown)), theme.muted).w(13 * s).h(13 * s).flex_shrink_none())
        .child(kit::overlay::measure(dropdown));
}

// The trigger's input: it takes focus, a press opens or closes the popover, and Enter or
// Tab opens it with the hex field focused.
gui::Div wired(gui::Div trigger, std::shared_ptr<kit::overlay::Dropdown> const& dropdown, std::shared_ptr<Picking> const& picking,
               Theme const& theme) {
    // One generic closure serves both actions. It opens and does not toggle, unlike a mouse press,
    // so the key leaves an open popover open.
    auto into_field = [dropdown, picking](auto const&, gui::ActionControl&, gui::Window& w, gui::App&) {
        dropdown->open(w);
        // Once the panel with the field inside it is drawn.
        w.defer([picking](gui::Window& ww, gui::App&) { ww.focus(picking->field->read().focus_handle, gui::InputSource::Keyboard); });
    };
    return std::move(trigger)
        .track_focus(dropdown->trigger_focus)
        .key_context(color_picker_context)
        .hover({gui::Fill{theme.raised, {}}, {}, {}, {}})
        .active({gui::Fill{theme.sunk, {}}, {}, {}, {}})
        .on_mouse_down(gui::MouseButton::Left,
                       [dropdown](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                           dropdown->toggle(w);
                           c.prevent_default();
                           c.stop_propagation();
                       })
        .on_action<Confirm>(into_field)
        .on_action<Next>(into_field);
}

// The swatches in rows of nine; the current colour's is ringed.
gui::Div swatch_grid(std::vector<Color> const& list, std::optional<Color> current, Reports const& reports, Theme const& theme) {
    auto grid = gui::div().flex().flex_col().gap(8);
    // Twenty swatches give rows for r = 0, 1 and 2, the last holding indices 18 and 19; an empty
    // list gives no row. `i` counts through the whole list, so the swatch ids stay distinct across
    // rows.
    for (std::size_t r = 0; r * 9 < list.size(); ++r) {
        auto line = gui::div().flex().flex_row().gap(8);
        for (std::size_t i = r * 9; i < std::min(list.size(), r * 9 + 9); ++i)
            line = std::move(line).child(swatch(i, list[i], current && *current == list[i], reports, theme));
        grid = std::move(grid).child(std::move(line));
    }
    return grid;
}

// What the popover holds: the swatches, the square, the hue strip and the hex field, and
// while a drag is under way the layer that follows the pointer.
gui::Div popover(std::vector<Color> const& swatches, Drawn const& drawn, Reports const& reports, gui::Window& window, gui::App& app,
                 Theme const& theme) {
    auto content = gui::div().flex().flex_col().w(244).gap(12);
    if (!swatches.empty())
        content = std::move(content).child(swatch_grid(swatches, drawn.current, reports, theme));
    content = std::move(content).child(square(drawn.hsv, reports, theme)).child(strip(drawn.hsv, reports, theme));
    content = std::move(content).child(gui::div().child(kit::Input::make(*reports.picking->field).render(window, app)));
    // The layer has no size and is there for its paint step alone. Once the drag ends it is no
    // longer added, and the following stops with it.
    if (drawn.dragging)
        content = std::move(content).child(gui::div().w(0).h(0).on_paint(
            [reports](gui::Bounds, std::any&, gui::Window& w, gui::App&) { follow_pointer(reports, w); }));
    return content;
}

}

}

namespace zorv_ui::controls {

// The order of the steps matters. Whether the popover is open is settled first, a drag without an
// open popover is cut off, and only then is the colour to draw worked out. Done earlier, it could
// still show a drag that has just ended.
gui::Div ColorPicker::into_any_element(gui::Window& window, gui::App& app) && {
    using namespace color_picker;
    auto const theme = Theme::of(window, app);
    auto dropdown = kit::overlay::Dropdown::keyed(id, window);
    auto picking = Picking::keyed(id, window, app);
    bool const enabled = !disabled;
    if (disabled && dropdown->is_open)
        dropdown->let_go(window);
    bool const open = enabled && dropdown->is_open;
    // Runs on every frame with the popover closed; ending a drag that is already over changes
    // nothing.
    if (!open)
        cut_off(picking->gesture);
    // Replaced each frame so that the field's subscription reaches the current value and handlers.
    // A disabled picker stores null handlers, and the functions that report check for them.
    picking->listeners = {value, enabled ? change : nullptr, enabled ? commit : nullptr};

    auto const drawn = drawn_of(picking->gesture, value);
    follow_in_field(*picking->field, drawn.current, window, app);
    Reports reports{picking->listeners, picking, dropdown};

    bool const ring = enabled && keyboard_focused(window, dropdown->trigger_focus);
    auto trigger = trigger_box(*this, *dropdown, drawn.current, open, ring, theme);
    trigger = enabled ? wired(std::move(trigger), dropdown, picking, theme) : std::move(trigger).opacity(0.5f);
    auto row = gui::div().flex().flex_row().items_center().child(std::move(trigger));
    if (enabled) {
        // The content is built on every enabled frame, and `panel_of` decides whether there is a
        // panel to add to the row.
        auto content = popover(theme_swatches(swatches, theme), drawn, reports, window, app, theme);
        if (auto panel = kit::overlay::panel_of(dropdown, id + "/popover", within, std::move(content), window, app))
            row = std::move(row).child(std::move(*panel));
    }
    auto root = gui::div().flex().flex_col().gap(6 * theme.scale);
    if (label)
        root = std::move(root).child(caption(*label, disabled, theme));
    return std::move(root).child(std::move(row));
}

}
