/*
 * Draws a slider with one or two thumbs and reports its changes. A press picks a thumb and starts
 * a drag, whose state lives in the shared Dragging kept under the slider's id; later frames show
 * that state's current value in place of the given one and follow the pointer until the release.
 * Change reports during a drag go through live, and the release sends what is left there before
 * the commit. Keys and values set by a screen reader skip the drag and call both handlers at once.
 */
#include "ui/controls/slider.h"

#include "ui/controls/keys.h"
#include "ui/controls/number.h"
#include "ui/kit/text.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::slider {

namespace {

// Turns a window x into an allowed value by the track's last recorded bounds. With the track at
// 100 and 200 wide, x = 150 is a quarter; on 0 to 10 by 1 that is 2.5, which snaps to 3.
double value_at(Reports const& r, float x) {
    auto const& track = *r.dragging->track;
    // The width is taken as at least 1, so a track not yet laid out does not cause a division by
    // zero.
    double const t = (x - track.left()) / std::max(track.size.width, 1.0f);
    return Scale::at(r.scale, std::clamp(t, 0.0, 1.0));
}

std::string value_text(SliderValue const& v) {
    if (auto const* one = std::get_if<double>(&v))
        return number_field::plain_number(*one);
    auto const& r = std::get<Range>(v);
    return number_field::plain_number(r.low) + " - " + number_field::plain_number(r.high);
}

// The number one thumb stands at.
double thumb_number(SliderValue const& v, Thumb t) {
    if (auto const* one = std::get_if<double>(&v))
        return *one;
    auto const& r = std::get<Range>(v);
    return t == Thumb::High ? r.high : r.low;
}

}

std::shared_ptr<Dragging> Dragging::keyed(std::string const& id, gui::Window& window) {
    // Each thumb needs a focus handle of its own. Both are made once and kept, so focus survives
    // the rebuilding of the slider every frame.
    return window.element_state<std::shared_ptr<Dragging>>("slider-dragging:" + id, [&] {
        auto d = std::make_shared<Dragging>();
        d->focus = {window.focus_handle(true), window.focus_handle(true)};
        return d;
    });
}

void Reports::press(gui::MouseDownEvent const& event, gui::Window& window, gui::App&) const {
    // The press itself already moves the nearer thumb; no pointer movement is needed to change the
    // value.
    auto const p = pressed(value, value_at(*this, event.position.x));
    auto& d = *dragging;
    d.thumb = p.thumb;
    // The value from before the press is kept, as release compares against it to decide whether
    // there is anything to commit.
    d.start = value;
    d.current = p.value;
    d.live.begin(value);
    if (on_change)
        d.live.wait(p.value, on_change, window);
    window.refresh();
    // Puts the keyboard on the thumb just taken, so that keys go on from where the pointer left
    // off.
    window.focus(d.focus_of(p.thumb));
}

void Reports::drag(float x, gui::Window& window, gui::App&) const {
    auto& d = *dragging;
    // No drag is under way, for example after the slider was disabled in the middle of one.
    if (!d.thumb || !d.current)
        return;
    double const v = value_at(*this, x);
    // The other end comes from the drag's current value, not from the one this frame was given,
    // which may not yet hold what the drag has reached.
    SliderValue next = *d.thumb == Thumb::One ? SliderValue(v) : dragged(*d.current, *d.thumb, v);
    // Pointer moves within one step end here, with no report and no redraw.
    if (next == *d.current)
        return;
    d.current = next;
    if (on_change)
        d.live.wait(next, on_change, window);
    window.refresh();
}

void Reports::release(gui::Window& window, gui::App& app) const {
    auto& d = *dragging;
    d.thumb.reset();
    window.refresh();
    // The drag state is emptied before any handler runs, so a second release finds no value to
    // commit.
    auto const start = std::exchange(d.start, std::nullopt);
    auto const current = std::exchange(d.current, std::nullopt);
    std::optional<SliderValue> commit_value;
    // A drag brought back to where it began commits nothing, even if changes were reported on the
    // way.
    if (current && !(start && *start == *current))
        commit_value = current;
    // The last change goes out before the commit, so on_commit is never called ahead of it in this
    // function.
    auto const flush = d.live.take();
    if (flush && on_change)
        (*on_change)(*flush, window, app);
    if (commit_value && on_commit)
        (*on_commit)(*commit_value, window, app);
}

void Reports::key(Thumb thumb, KeyStep step, gui::Window& window, gui::App& app) const {
    // Steps from the value this frame was built with. At a limit keyed returns none, and neither
    // handler is called.
    auto const next = keyed(scale, value, thumb, step);
    if (!next)
        return;
    if (on_change)
        (*on_change)(*next, window, app);
    if (on_commit)
        (*on_commit)(*next, window, app);
}

void Reports::set(Thumb thumb, double v, gui::Window& window, gui::App& app) const {
    // A value that is not finite is refused here, as snap would turn it into the minimum and move
    // the thumb.
    if (!std::isfinite(v))
        return;
    double const snapped = Scale::snap(scale, std::clamp(v, scale.min, scale.max));
    // A thumb of a pair stops at the other: setting the low thumb of 2..5 to 8 gives 5..5.
    SliderValue const next = thumb == Thumb::One ? SliderValue(snapped) : dragged(value, thumb, snapped);
    if (next == value)
        return;
    if (on_change)
        (*on_change)(next, window, app);
    if (on_commit)
        (*on_commit)(next, window, app);
}

// Both callbacks hold their own copy of the reports, so they can outlive the frame that made them;
// the Dragging inside is shared, so they still see the current drag.
void follow_pointer(Reports const& reports, gui::Window& window) {
    follow_drag(
        window, [reports](gui::Point at, gui::Window& w, gui::App& app) { reports.drag(at.x, w, app); },
        [reports](gui::Window& w, gui::App& app) { reports.release(w, app); });
}

namespace {

// What the parts of one frame's slider are drawn from.
struct SliderFrame {
    Slider const& control;
    Reports reports;
    SliderValue shown;  // the dragged value while a drag is under way, else the value
    gui::Window& window;
    Theme const& theme;
};

// The filled part of the track, gliding to a new value unless a thumb is held or motion
// is reduced.
kit::Filled fill_of(Dragging& dragging, Scale const& scale, SliderValue const& shown, gui::Window& window, gui::App& app) {
    auto const target_fill = filled(scale, shown);
    kit::Filled const target{target_fill.start, target_fill.end};
    // The first frame starts at the target itself, so a new slider does not glide in from zero.
    if (!dragging.filled)
        dragging.filled.emplace(target, gui::Duration::ms(160));
    auto const moment = dragging.filled->show(target, window.frame_instant(), !dragging.thumb && !app.reduce_motion());
    // Each frame of the glide asks for the next one, until show returns no tween.
    if (moment.tween)
        window.request_animation_frame();
    return dragging.filled->value(moment);
}

// The track with its fill, and the layer that records the track's bounds for the drag.
gui::Div track(SliderFrame const& f, kit::Filled fill) {
    auto const& theme = f.theme;
    float const s = theme.scale;
    // The first child is an empty layer over the whole track that writes its bounds to the cell
    // value_at reads. The fill's width is held at zero or more in case the start passes the end.
    return gui::div()
        .w(gui::percent(100))
        .h(4 * s)
        .rounded(9999)
        .bg(theme.line2)
        .relative()
        .child(gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full().on_prepaint(
            [cell = f.reports.dragging->track](gui::Bounds b, gui::Window&, gui::App&) {
                *cell = b;
                return std::any();
            }))
        .child(gui::div()
                   .id("fill")
                   .absolute()
                   .top(gui::px(0))
                   .left(gui::percent(fill.start * 100))
                   .w(gui::percent(std::max(fill.end - fill.start, 0.0f) * 100))
                   .h(gui::percent(100))
                   .rounded(9999)
                   .bg(theme.accent));
}

// A thumb's keys step its value; a screen reader may set it.
gui::Div thumb_keys(gui::Div thumb, Reports const& reports, Thumb t, gui::FocusHandle focus) {
    // Makes one handler per key step, each bound to this thumb, so the two thumbs of a range move
    // apart from each other.
    auto act = [reports, t](KeyStep step) {
        return [reports, t, step](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) { reports.key(t, step, w, a); };
    };
    return std::move(thumb)
        .track_focus(focus)
        .key_context(slider_context)
        .on_action<Previous>(act(KeyStep::Previous))
        .on_action<Next>(act(KeyStep::Next))
        .on_action<PreviousPage>(act(KeyStep::PreviousPage))
        .on_action<NextPage>(act(KeyStep::NextPage))
        .on_action<First>(act(KeyStep::First))
        .on_action<Last>(act(KeyStep::Last))
        .on_set_value([reports, t](double v, gui::Window& w, gui::App& a) { reports.set(t, v, w, a); });
}

// One thumb at a fraction of the track.
gui::Div thumb_at(SliderFrame const& f, Thumb t, float fraction) {
    auto const& theme = f.theme;
    auto const& control = f.control;
    float const s = theme.scale;
    bool const enabled = !control.disabled;
    auto const focus = f.reports.dragging->focus_of(t);
    std::vector<gui::Shadow> shadows{gui::Shadow{gui::black().with_alpha(theme.dark ? 0.40f : 0.18f), {0, 1 * s}, 3 * s, 0, false}};
    // The ring is drawn for keyboard focus; a thumb focused without it keeps its plain shadow.
    if (enabled && keyboard_focused(f.window, focus))
        shadows.push_back(focus_ring(theme));
    // Half of the 18 px width to the left centres the thumb on its zero-width holder. The holder's
    // -7 does the same for height: (4 - 18) / 2, with 4 the track's height.
    auto thumb = gui::div()
                     .id(control.id + "/" + thumb_word(t))
                     .absolute()
                     .left(gui::px(-9 * s))
                     .top(gui::px(0))
                     .w(18 * s)
                     .h(18 * s)
                     .rounded(9999)
                     .bg(theme.on_accent)
                     .border(1, theme.line2)
                     .shadow(std::move(shadows))
                     .accessible({gui::Role::Slider, control.label.value_or(""), {}, {}, control.disabled, false, value_text(f.shown),
                                  gui::AccessibleNumber{thumb_number(f.shown, t), control.scale.min, control.scale.max,
                                                        control.scale.step}});
    if (enabled)
        thumb = thumb_keys(std::move(thumb), f.reports, t, focus);
    // A point on the track at the fraction, holding the thumb centred on it.
    return gui::div()
        .absolute()
        .left(gui::percent(std::clamp(fraction, 0.0f, 1.0f) * 100))
        .top(gui::px(-7 * s))
        .w(0)
        .h(18 * s)
        .child(std::move(thumb));
}

// The box around the track takes the press that starts a drag, and while one is under way
// holds the layer that follows the pointer.
gui::Div pressable(gui::Div box, Reports const& reports) {
    box = std::move(box).on_mouse_down(gui::MouseButton::Left,
                                       [reports](gui::MouseDownEvent const& e, gui::EventControl& c, gui::Window& w, gui::App& a) {
                                           reports.press(e, w, a);
                                           c.prevent_default();
                                           // The press is used up here, so elements around the
                                           // slider do not act on it as well.
                                           c.stop_propagation();
                                       });
    // The redraw asked for by press builds this box again, now with the layer. After the release
    // the thumb is empty and the layer is left out.
    if (!reports.dragging->thumb)
        return box;
    return std::move(box).child(gui::div().absolute().w(0).h(0).on_paint(
        [reports](gui::Bounds, std::any&, gui::Window& w, gui::App&) { follow_pointer(reports, w); }));
}

}

gui::Div Slider::into_any_element(gui::Window& window, gui::App& app) && {
    auto const theme = Theme::of(window, app);
    float const s = theme.scale;
    auto dragging = Dragging::keyed(id, window);
    // Disabling a slider during a drag drops the drag without a commit, and the slider goes back
    // to showing the value it was given.
    if (disabled && (dragging->thumb || dragging->current)) {
        dragging->thumb.reset();
        dragging->current.reset();
        dragging->start.reset();
    }
    // The reports take the given value, while the drawing takes the dragged one if there is one.
    SliderFrame const f{*this, Reports{value, dragging, scale, change, commit}, dragging->current.value_or(value), window, theme};
    auto const fill = fill_of(*dragging, scale, f.shown, window, app);

    auto bar = track(f, fill);
    // Thumbs stand at the ends of the gliding fill, not at the raw value, so they move together
    // with it. A single number has its fill start at 0 and its thumb at the end.
    if (std::holds_alternative<double>(value))
        bar = std::move(bar).child(thumb_at(f, Thumb::One, fill.end));
    else
        bar = std::move(bar).child(thumb_at(f, Thumb::Low, fill.start)).child(thumb_at(f, Thumb::High, fill.end));
    // The side padding of 9 is half a thumb, which leaves room for the thumb at either end of the
    // track.
    auto box = gui::div().id(id).w(gui::percent(100)).h(20 * s).px_(9 * s).flex().items_center().child(std::move(bar));
    box = disabled ? std::move(box).opacity(0.5f) : pressable(std::move(box), f.reports);

    auto outer = gui::div().flex().flex_col().gap(6 * s);
    outer = width ? std::move(outer).w(*width * s) : std::move(outer).w(gui::percent(100));
    if (label)
        outer = std::move(outer).child(caption(*label, disabled, theme));
    return std::move(outer).child(std::move(box));
}

}
