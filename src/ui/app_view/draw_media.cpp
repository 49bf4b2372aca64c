// Audio and Video nodes drawn from their players: the control bar (play button, elapsed
// time, track, remaining time) of an Audio node, and for a Video the picture, a large
// play button while paused and the bar floating over the bottom, shown while paused,
// while the pointer moves over the video and while the track is dragged. Camera and
// Microphone nodes show their feed.
#include "ui/app_view/drawing.h"

#include "ui/kit/button.h"
#include "ui/kit/icon.h"
#include "ui/kit/style.h"
#include "ui/kit/text.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view {

namespace gm = graphics::media;
using tree::NodeId;
using zorv_core::json::Value;

namespace {

using Player = std::shared_ptr<gm::Player>;

// The number keeps controls of the same kind apart when several nodes are on screen: node 7's play
// button becomes "media-play#7".
std::string node_id(char const* name, NodeId id) { return std::string(name) + "#" + std::to_string(id); }

// While the track is dragged, the dragged position wins over the player's clock, so the knob stays
// with the pointer. A missing or zero duration gives 0 rather than a division by zero, and a time
// past the end is held at 1. 30 seconds into 120 gives 0.25.
float played_fraction(gm::Player const& p, media::PlaybackState const& s) {
    if (auto scrub = p.scrub_fraction())
        return *scrub;
    if (s.duration && *s.duration > 0)
        return static_cast<float>(std::clamp(s.time / *s.duration, 0.0, 1.0));
    return 0;
}

// Gives the drag the same precedence as played_fraction, so the written time and the knob agree: a
// drag at 0.5 of a 120 second file reads as 60. Without a duration a fraction can't be turned into
// seconds, and the player's own time is shown.
double shown_time(gm::Player const& p, media::PlaybackState const& s) {
    if (auto scrub = p.scrub_fraction(); scrub && s.duration)
        return *s.duration * *scrub;
    return s.time;
}

// Set up for times. A caller that passes a sentence through it clears numeric again, as media_bar
// does.
kit::Text small(std::string text, kit::ToneName tone) {
    auto t = kit::Text::make(std::move(text));
    t.variant = kit::TextVariant::Small;
    t.tone.name = tone;
    t.numeric = true;
    return t;
}

// While the track is dragged: moves and the release anywhere in the window scrub.
void follow_pointer(std::weak_ptr<gm::Player> weak, gui::Window& window) {
    // The handlers sit on the window rather than on the track, so a drag goes on when the pointer
    // slides off the narrow groove. They hold the player weakly, and do nothing if it is gone or
    // the drag has ended since they were added.
    window.on_mouse_event([weak](gui::MouseMoveEvent const& e, gui::Window& w, gui::App&) {
        auto p = weak.lock();
        if (!p || !p->scrubbing())
            return;
        // A move without the left button held means the release never arrived here, for example
        // because it happened outside the window. The drag then ends at its last position instead
        // of sticking to the pointer.
        if (e.pressed_button == gui::MouseButton::Left)
            p->scrub_to(e.position.x);
        else
            p->finish_scrub();
        w.refresh();
    });
    window.on_mouse_up([weak](gui::MouseUpEvent const& e, gui::Window& w, gui::App&) {
        auto p = weak.lock();
        // Releasing another button during a drag leaves the drag running.
        if (!p || !p->scrubbing() || e.button != gui::MouseButton::Left)
            return;
        // The release position is applied before the drag is finished, so the final spot counts
        // even if no move event was delivered there.
        p->scrub_to(e.position.x);
        p->finish_scrub();
        w.refresh();
    });
}

// Draws a thin groove inside an area five times its height (20 against 4, before scaling), which
// makes the track easier to hit. The press handler is on the outer area, while the bounds given to
// the player are those of the groove.
gui::Div track(NodeId id, Player const& player, float fraction, theme::Theme const& theme) {
    float const k = theme.scale;
    std::weak_ptr<gm::Player> weak = player;
    // An empty layer filling the groove, there to report its bounds to the player at each
    // prepaint. scrub_to is handed nothing but the pointer's x, so the player must know where the
    // groove currently lies, also after a resize or scroll.
    auto bounds_layer = gui::div().absolute().left(gui::px(0)).top(gui::px(0)).size_full().on_prepaint(
        [weak](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
            if (auto p = weak.lock())
                p->set_track(b);
            return {};
        });
    auto fill = gui::div().absolute().left(gui::px(0)).top(gui::px(0)).w(gui::percent(fraction * 100)).h(gui::percent(100))
                    .rounded(9999).bg(theme.accent);
    // The offsets centre the 12 unit knob on the 4 unit groove: -4 is half of 4 - 12 vertically,
    // and the -6 left margin is half the knob's width, so its middle and not its edge marks the
    // fraction.
    auto knob = gui::div()
                    .absolute()
                    .top(gui::px(-4 * k))
                    .left(gui::percent(fraction * 100))
                    .margin({gui::px(0), gui::px(0), gui::px(0), gui::px(-6 * k)})
                    .size(12 * k)
                    .rounded(9999)
                    .bg(theme.panel)
                    .shadow({gui::Shadow{theme.line2, {}, 0, 1, false}});
    auto groove = gui::div().relative().w(gui::percent(100)).h(4 * k).rounded(9999).bg(theme.line2)
                      .child(std::move(bounds_layer)).child(std::move(fill)).child(std::move(knob));
    auto area = gui::div().id(node_id("media-track", id)).w(gui::percent(100)).h(20 * k).flex().items_center().child(std::move(groove));
    area = std::move(area).on_mouse_down(gui::MouseButton::Left, [weak](gui::MouseDownEvent const& e, gui::EventControl& control,
                                                                      gui::Window& w, gui::App&) {
        // Keeps the press from also reaching handlers on the elements around the track.
        control.stop_propagation();
        if (auto p = weak.lock()) {
            // A plain press already moves the position. The refresh then draws a frame in which
            // scrubbing() is seen, and that frame adds the window handlers that carry the drag on.
            p->scrub_to(e.position.x);
            w.refresh();
        }
    });
    // The window handlers are added from a paint callback, and just in frames drawn during a drag,
    // so an idle track puts no listeners on the window.
    if (player->scrubbing())
        area = std::move(area).child(gui::div().on_paint([weak](gui::Bounds, std::any&, gui::Window& w, gui::App&) { follow_pointer(weak, w); }));
    return area;
}

// Fades a video's bar in while its controls are shown and it is held (paused or scrubbed)
// or the pointer moved over it lately, and out otherwise, over 0.16 s (at once where
// motion is reduced).
void fade_bar(MediaControls& controls, bool shown, bool held, gui::App& app, gui::Window& window) {
    auto const now = app.now();
    // Two things end "recent": the pointer leaving the video, which clears pointer_moved at once,
    // and two seconds without a move.
    bool const recent = controls.pointer_moved && controls.moved_at && (now - *controls.moved_at).in_seconds() < 2;
    float const target = shown && (held || recent) ? 1.0f : 0.0f;
    // A new target starts from the opacity reached so far, so a fade reversed halfway doesn't
    // jump: a bar at 0.6 that must hide goes from 0.6 to 0. An unchanged target leaves the running
    // fade's start time alone; resetting it on each draw would keep the fade from finishing.
    if (target != controls.fade_to) {
        controls.fade_from = controls.opacity;
        controls.fade_to = target;
        controls.fade_start = now;
    }
    // No fade is running, so the opacity stays as it is and no further frame is asked for.
    if (!controls.fade_start)
        return;
    double const t = std::min(std::max(0.0, (now - *controls.fade_start).in_seconds()) / 0.16, 1.0);
    // Eases out, fast first and then slowing. Halfway, at 0.08 s, t is 0.5 and e is 1 - 0.125 =
    // 0.875, so a bar fading in from 0 already has an opacity of 0.875.
    float const e = static_cast<float>(1 - std::pow(1 - t, 3));
    controls.opacity = app.reduce_motion() ? controls.fade_to : controls.fade_from + (controls.fade_to - controls.fade_from) * e;
    // Clearing the start marks the fade as done and ends the chain of frame requests. Until then
    // each draw must ask for the next one, or the bar would stop half faded.
    if (t >= 1 || app.reduce_motion())
        controls.fade_start.reset();
    else
        window.request_animation_frame();
}

namespace gc = graphics::capture;

// Cuts long text off by default, which suits the one-line microphone strip; camera_frame turns
// that off to let the text wrap.
kit::Text muted_text(std::string text) {
    auto t = kit::Text::make(std::move(text));
    t.variant = kit::TextVariant::Small;
    t.tone.name = kit::ToneName::Muted;
    t.truncate = true;
    return t;
}

using Press = std::function<void(gui::Window&, gui::App&)>;

// What a microphone's strip and a camera's frame draw with.
struct CaptureParts {
    NodeId id;
    // The references are borrowed from Drawing::capture for a single draw call. Click handlers
    // must not hold on to them; the presses below find the core again by node id instead.
    gc::CaptureView& core;
    Paint const& paint;
    gui::Window& window;
    gui::App& app;
    gui::Instant now;
    std::string off_text;  // why the device is off
    // The button and the presses are moved out while drawing, so one CaptureParts serves a single
    // strip or frame.
    kit::Button turn_on;
    Press record, shutter;  // the microphone's button, the camera's shutter
};

// Has two forms: with the device not on, an icon, the reason and the button to turn it on; with it
// on, the record button, a level meter or prompt, and the elapsed time. Both share the height of
// the media bar.
gui::Element microphone_strip(CaptureParts& c) {
    auto const& theme = c.paint.theme;
    float const k = theme.scale;
    auto* core = &c.core;
    auto const id = c.id;
    auto const& props = core->props();
    auto strip = gui::div().id(node_id("capture-microphone", id)).h(media_bar_height(theme)).flex().flex_row().items_center()
                     .gap(8 * k).rounded(theme.radii.md).bg(theme.sunk);
    strip = props.width ? std::move(strip).w(*props.width) : std::move(strip).w(gui::percent(100));
    if (core->stage() != gc::Stage::On) {
        kit::Icon icon{icons::IconName::Mic, 15, {}, {}};
        icon.tone.name = kit::ToneName::Muted;
        return std::move(strip)
            .padding({gui::px(0), gui::px(4 * k), gui::px(0), gui::px(12 * k)})
            .child(icon.render(theme))
            .child(gui::div().flex_1().min_w(gui::px(0)).child(muted_text(c.off_text).render(theme)))
            .child(std::move(c.turn_on).render(c.window, c.app));
    }
    // A start time is present exactly while this code treats a recording as running; icon, label,
    // meter and text tone all follow from it.
    bool const running = core->recording_since().has_value();
    auto b = kit::IconButton::make(node_id("capture-record", id), running ? icons::IconName::Stop : icons::IconName::Mic);
    b.label_text = running ? "Stop recording" : "Record";
    b.tone = kit::Tone::of_color(theme.bad);
    // The same press serves both looks of the button: record() is called whether it reads "Record"
    // or "Stop recording".
    b.press = std::make_shared<Press const>(std::move(c.record));
    auto middle = gui::div().flex_1().min_w(gui::px(0)).flex().items_center();
    if (running) {
        // Without a microphone object the level counts as 0. The clamp keeps the meter inside its
        // groove, so 0.4 fills 40% and a level above 1 fills 100%.
        float const level = core->microphone() ? std::clamp(core->microphone()->level(), 0.0f, 1.0f) : 0.0f;
        auto meter = gui::div().relative().w(gui::percent(100)).h(4 * k).rounded(9999).bg(theme.line2).child(
            gui::div().absolute().left(gui::px(0)).top(gui::px(0)).h(gui::percent(100)).w(gui::percent(level * 100)).rounded(9999).bg(theme.bad));
        middle = std::move(middle).child(std::move(meter));
        // Level and elapsed time change without any input event, so a running recording asks for
        // frame after frame. An idle strip asks for none.
        c.window.request_animation_frame();
    } else {
        middle = std::move(middle).child(muted_text("Press to record").render(theme));
    }
    return std::move(strip)
        .padding({gui::px(0), gui::px(12 * k), gui::px(0), gui::px(4 * k)})
        .child(std::move(b).render(c.window, c.app))
        .child(std::move(middle))
        .child(small(gc::elapsed_text(core->recording_since(), c.now), running ? kit::ToneName::Ink2 : kit::ToneName::Muted)
                   .render(theme));
}

gui::Element camera_frame(CaptureParts& c) {
    auto const& theme = c.paint.theme;
    float const k = theme.scale;
    auto* core = &c.core;
    auto const id = c.id;
    auto const& props = core->props();
    auto const now = c.now;
    auto const recording = theme.bad;         // the badge's dot, the video shutter's mark
    auto const shutter_colour = theme.panel;  // the shutter, the badge, the flash
    auto frame = gui::div().id(node_id("capture-camera", id)).relative().overflow_hidden();
    float const aspect = 16.0f / 9;
    // With one side given, the other follows from 16:9: a width of 320 gives a height of 180, and
    // a height of 180 gives a width of 320. With both given the aspect is ignored, and with
    // neither the frame fills the width available.
    if (props.width && props.height)
        frame = std::move(frame).w(*props.width).h(*props.height);
    else if (props.width)
        frame = std::move(frame).w(*props.width).h(*props.width / aspect);
    else if (props.height)
        frame = std::move(frame).w(*props.height * aspect).h(*props.height);
    else
        frame = std::move(frame).w(gui::percent(100)).aspect_ratio(aspect);
    // A radius name that from_name doesn't recognise is passed over, leaving the corners as they
    // were.
    if (props.radius)
        if (auto r = kit::from_name<kit::Radius>(*props.radius))
            frame = std::move(frame).rounded(kit::radius_px(*r, theme));
    if (core->stage() != gc::Stage::On) {
        kit::Icon icon{icons::IconName::Camera, 24, {}, {}};
        icon.tone.name = kit::ToneName::Muted;
        auto text = muted_text(c.off_text);
        // The frame has room for several lines, so a long reason wraps here instead of being cut
        // off as in the microphone strip.
        text.truncate = false;
        text.align = kit::TextAlign::Center;
        return std::move(frame)
            .bg(theme.sunk)
            .border(1, theme.line)
            .flex()
            .flex_col()
            .items_center()
            .justify(gui::Justify::Center)
            .p(16 * k)
            .gap(10 * k)
            .child(icon.render(theme))
            .child(text.render(theme))
            .child(std::move(c.turn_on).render(c.window, c.app));
    }
    frame = std::move(frame).bg(theme.tile_dark);
    auto const cover = gui::Edges<gui::Length>::all(gui::px(0));
    if (core->camera()) {
        if (auto picture = core->camera()->picture(gui::ObjectFit::Cover))
            frame = std::move(frame).child(gui::div().absolute().inset(cover).child(std::move(*picture)));
        // Asked for even when no picture has come yet, so the first one appears without an input
        // event and the live feed keeps moving.
        c.window.request_animation_frame();
    }
    bool const running = core->recording_since().has_value();
    if (running) {
        auto dot = gui::div().size(8 * k).rounded(9999).bg(recording);
        auto text = small(gc::elapsed_text(core->recording_since(), now), kit::ToneName::Ink);
        auto pill = gui::div().flex().flex_row().items_center().gap(6 * k).padding({gui::px(4 * k), gui::px(10 * k), gui::px(4 * k), gui::px(10 * k)})
                        .rounded(9999).bg(shutter_colour).shadow(theme::Theme::shadow_menu(theme)).child(std::move(dot)).child(text.render(theme));
        frame = std::move(frame).child(gui::div().absolute().top(gui::px(10 * k)).left(gui::px(0)).w(gui::percent(100)).flex()
                                           .justify(gui::Justify::Center).child(std::move(pill)));
    }
    // The flash fades evenly over 0.26 s after the shutter: at 0.13 s its opacity is 0.5. Later
    // the value is 0 or less, so nothing is drawn and no more frames are requested, though
    // shutter_at() may still hold a time. The upper bound covers a shutter time slightly after
    // this frame's now.
    if (auto at = core->shutter_at()) {
        float const flash = 1 - static_cast<float>((now - *at).in_seconds() / 0.26);
        if (flash > 0) {
            frame = std::move(frame).child(gui::div().absolute().inset(cover).bg(shutter_colour).opacity(std::min(flash, 1.0f)));
            c.window.request_animation_frame();
        }
    }
    // The mark tells the mode: an outlined ring for photos, a round dot for video ready to record,
    // and a smaller rounded square while recording.
    gui::Div mark = !props.video ? gui::div().size(42 * k).rounded(9999).border(2, theme.line2)
                    : running    ? gui::div().size(20 * k).rounded(5 * k).bg(recording)
                                 : gui::div().size(24 * k).rounded(9999).bg(recording);
    auto shutter = gui::div().id(node_id("capture-shutter", id)).size(56 * k).rounded(9999).bg(shutter_colour)
                       .shadow(theme::Theme::shadow_menu(theme)).cursor(gui::CursorStyle::Pointer).flex().items_center()
                       .justify(gui::Justify::Center).child(std::move(mark));
    shutter = std::move(shutter).on_click(
        [press = std::move(c.shutter)](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) { press(w, a); });
    return std::move(frame).child(gui::div().absolute().bottom(gui::px(12 * k)).left(gui::px(0)).w(gui::percent(100)).flex()
                                      .justify(gui::Justify::Center).child(std::move(shutter)));
}

}

// Compact gives 29, Roomy 39 and any other density 34, before scaling; Compact at a scale of 2
// gives 58. The microphone strip uses it too, so a change here affects both.
float media_bar_height(theme::Theme const& theme) {
    float const base = theme.density == zorv_core::theme::Density::Compact ? 29
                       : theme.density == zorv_core::theme::Density::Roomy ? 39
                                                                           : 34;
    return base * theme.scale;
}

// Shared by Audio nodes and the bar over a video, which differ in the ground colour passed in. The
// caller takes the playback state once, so times, track and button are drawn from the same
// snapshot.
gui::Div Drawing::media_bar(NodeId id, MediaPlayer const& record, media::PlaybackState const& state, gui::Hsla ground) {
    auto const& theme = paint.theme;
    float const k = theme.scale;
    auto const& player = record.player;
    bool const playing = player->playing();
    // Covers both a player that has no playback and one whose playback failed. The button is then
    // disabled and a message takes the track's place, so there is nothing to drag.
    bool const disabled = !player->playback() || state.failed;
    auto b = kit::IconButton::make(node_id("media-play", id), playing ? icons::IconName::Pause : icons::IconName::Play);
    b.label_text = playing ? "Pause" : "Play";
    b.variant = kit::ButtonVariant::Ghost;
    b.size = kit::ButtonSize::Sm;
    b.keyboard_reachable = false;
    b.disabled = disabled;
    b.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
        [weak = std::weak_ptr(player)](gui::Window& window, gui::App&) {
            if (auto p = weak.lock()) {
                p->set_playing(!p->playing());
                window.refresh();
            }
        });
    // Elapsed and remaining time both come from this value, so they move together during a drag.
    double const shown = shown_time(*player, state);
    auto middle = gui::div().flex_1().min_w(gui::px(0)).flex().items_center();
    if (disabled) {
        auto t = small("This file can't be played", kit::ToneName::Muted);
        t.numeric = false;
        t.truncate = true;
        middle = std::move(middle).child(t.render(theme));
    } else {
        middle = std::move(middle).child(track(id, player, played_fraction(*player, state), theme));
    }
    // For a duration of 200 with 45 shown, this is a minus sign before the text for 155 seconds. A
    // time past the end counts as 0 remaining, and an unknown duration gives dashes.
    auto remaining = state.duration ? "-" + gm::time_text(std::max(*state.duration - shown, 0.0)) : std::string("--:--");
    return gui::div()
        .id(node_id("media-bar", id))
        .w(gui::percent(100))
        .h(media_bar_height(theme))
        .flex()
        .flex_row()
        .items_center()
        .padding({gui::px(0), gui::px(12 * k), gui::px(0), gui::px(4 * k)})
        .gap(8 * k)
        .rounded(theme.radii.md)
        .bg(ground)
        .child(std::move(b).render(window, app))
        .child(small(gm::time_text(shown), kit::ToneName::Ink2).render(theme))
        .child(std::move(middle))
        .child(small(std::move(remaining), kit::ToneName::Muted).render(theme));
}

namespace {

// A video box at the size its shape names, else as wide as it may be, at the picture's
// aspect (16:9 until the size is known).
gui::Div sized_video_box(gui::Div box, MediaShape const& s, float aspect, theme::Theme const& theme) {
    // A width alone takes its height from the aspect: 640 at 16:9 gives 360. When both sides are
    // given the box keeps them whatever the picture's aspect, and the picture is fitted inside.
    if (s.width)
        box = std::move(box).w(*s.width).h(s.height ? *s.height : *s.width / aspect);
    else if (s.height)
        box = std::move(box).w(aspect * *s.height).h(*s.height);
    else
        box = std::move(box).w(gui::percent(100)).aspect_ratio(aspect);
    if (s.radius)
        if (auto r = kit::from_name<kit::Radius>(*s.radius))
            box = std::move(box).rounded(kit::radius_px(*r, theme));
    return box;
}

// A click on the video plays or pauses it; the pointer moving over it shows the bar, which
// fades again once the pointer rests or leaves.
gui::Div with_video_pointer(gui::Div box, Player const& player, std::shared_ptr<MediaControls> const& controls,
                            gui::WeakEntity<AppView> view) {
    box = std::move(box).on_click([weak = std::weak_ptr<gm::Player>(player)](gui::ClickEvent const&, gui::EventControl&,
                                                                            gui::Window& w, gui::App&) {
        if (auto p = weak.lock()) {
            p->set_playing(!p->playing());
            w.refresh();
        }
    });
    // The controls are shared with the node's record, so what is noted here is what fade_bar reads
    // at the next draw. They must outlast a single frame, since the elements are built anew each
    // time.
    box = std::move(box).on_mouse_move([controls, view](gui::MouseMoveEvent const&, gui::EventControl&, gui::Window& w,
                                                        gui::App& a) {
        controls->pointer_moved = true;
        controls->moved_at = a.now();
        // Only the last move's timer fires: it draws the view again so the bar can fade.
        controls->idle = a.foreground().timer(gui::Duration::seconds(2), [view, &a] {
            if (auto v = view.upgrade())
                v->update(a, [](AppView&, Cx& cx) { cx.notify(); });
        });
        w.refresh();
    });
    return std::move(box).on_hover([controls](bool hovered, gui::Window& w, gui::App&) {
        // Clearing the flag makes the bar start fading on leaving, without waiting out the two
        // seconds. If no move was noted there is nothing to change and no redraw is needed.
        if (!hovered && controls->pointer_moved) {
            controls->pointer_moved = false;
            w.refresh();
        }
    });
}

// The large play button in the middle of a paused video.
gui::Div play_disc(theme::Theme const& theme) {
    float const k = theme.scale;
    kit::Icon icon{icons::IconName::Play, 22, {}, {}};
    auto disc = gui::div().size(52 * k).rounded(9999).bg(theme.panel).shadow(theme::Theme::shadow_menu(theme)).flex().items_center()
                    .justify(gui::Justify::Center).child(icon.render(theme));
    return gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))).flex().items_center()
        .justify(gui::Justify::Center).child(std::move(disc));
}

// The control bar floating over the bottom of a video; presses on it stay there.
gui::Div floating_bar(gui::Div bar, float opacity, theme::Theme const& theme) {
    float const k = theme.scale;
    return gui::div()
        .absolute()
        .left(gui::px(8 * k))
        .right(gui::px(8 * k))
        .bottom(gui::px(8 * k))
        .opacity(opacity)
        .rounded(theme.radii.md)
        .shadow(theme::Theme::shadow_menu(theme))
        .on_mouse_down(gui::MouseButton::Left, [](gui::MouseDownEvent const&, gui::EventControl& control, gui::Window&,
                                                  gui::App&) { control.stop_propagation(); })
        .on_click([](gui::ClickEvent const&, gui::EventControl& control, gui::Window&, gui::App&) {
            // Without this, a click on the bar would also reach the video's own click handler and
            // play or pause it.
            control.stop_propagation();
        })
        .child(std::move(bar));
}

}

// Builds the layers from the bottom up: picture, play disc, control bar. Keep that order when
// adding children, as the disc and bar have to lie over the picture.
gui::Element Drawing::video(NodeId id, MediaPlayer const& record, media::PlaybackState const& state) {
    auto const& player = record.player;
    auto const& theme = paint.theme;
    auto const& s = record.shape;
    // Both sides must be above zero before they are divided; a size that is unknown or still zero
    // falls back to 16:9.
    float const aspect = state.size && state.size->first > 0 && state.size->second > 0 ? state.size->first / state.size->second : 16.0f / 9;
    auto box = gui::div().id(node_id("media-video", id)).relative().overflow_hidden().bg(theme.tile_dark);
    box = sized_video_box(std::move(box), s, aspect, theme);
    auto controls = record.controls;
    box = with_video_pointer(std::move(box), player, controls, paint.view);
    if (player->playback())
        if (auto picture = player->playback()->picture(s.cover ? gui::ObjectFit::Cover : gui::ObjectFit::Contain))
            box = std::move(box).child(gui::div().absolute().inset(gui::Edges<gui::Length>::all(gui::px(0))).child(std::move(*picture)));
    // The disc stays away during a drag, where it would hide the picture being sought, and also
    // where controls are off, the file failed or there is no playback to start.
    if (!player->playing() && !player->scrubbing() && s.controls && !state.failed && player->playback())
        box = std::move(box).child(play_disc(theme));
    // Runs before the opacity is read below, so this frame already uses the new value. It is also
    // called with controls off: the target is then 0, and a bar still visible fades out.
    fade_bar(*controls, s.controls, !player->playing() || player->scrubbing(), app, window);
    // A fully faded bar is left out of the tree altogether, so it can't catch clicks meant for the
    // video.
    if (s.controls && controls->opacity > 0)
        box = std::move(box).child(floating_bar(media_bar(id, record, state, theme.raised), controls->opacity, theme));
    return box;
}

gui::Element Drawing::media(NodeId id) {
    auto it = view.m_players.find(id);
    if (it == view.m_players.end() || !it->second.player)
        return empty_box();
    auto const& record = it->second;
    auto const& player = record.player;
    auto const state = player->playback() ? player->playback()->state() : media::PlaybackState{};
    // Keeps playback moving frame by frame: the tick refreshes the window, the redraw comes back
    // here, and another tick is booked for as long as wants_tick() holds. It stands before the
    // returns below, so audio without visible controls is ticked too.
    if (player->wants_tick())
        window.on_next_frame([weak = std::weak_ptr(player)](gui::Window& w, gui::App&) {
            if (auto p = weak.lock()) {
                p->tick();
                w.refresh();
            }
        }, node_id("media-tick", id));
    // Video goes first because it has a picture to show even without controls, whereas an Audio
    // node without controls has nothing to draw.
    if (record.video)
        return video(id, record, state);
    if (!record.shape.controls)
        return empty_box();
    auto box = gui::div().id(element_id(id));
    box = record.shape.width ? std::move(box).w(*record.shape.width) : std::move(box).w(gui::percent(100));
    return std::move(box).child(media_bar(id, record, state, paint.theme.sunk));
}

gui::Element Drawing::capture(NodeId id) {
    auto it = view.m_captures.find(id);
    if (it == view.m_captures.end() || !it->second.core)
        return empty_box();
    auto& record = it->second;
    *record.window = &window;
    auto& core = *record.core;
    // Must come before stage, refusal and devices are read below, so that the whole frame is drawn
    // from the state it leaves behind.
    core.settle();
    auto const now = app.now();
    bool const mic = core.is_microphone();
    // The record's core outlives this frame's handlers only while the node lives.
    auto const with_core = [view = paint.view, id](std::function<void(gc::CaptureView&)> f) -> Press {
        return [view, id, f = std::move(f)](gui::Window& w, gui::App& a) {
            // At the press, the view and then the record are looked up again. If the node has been
            // removed meanwhile, the action is skipped and just the window refresh remains.
            if (auto v = view.upgrade())
                v->update(a, [&](AppView& av, Cx& cx) {
                    if (auto c = av.m_captures.find(id); c != av.m_captures.end() && c->second.core) {
                        f(*c->second.core);
                        cx.notify();
                    }
                });
            w.refresh();
        };
    };
    // A refusal's own text is shown when there is one. The other stages, and a refusal without
    // text, get the plain "off" sentence.
    auto off_text = core.stage() == gc::Stage::Refused && core.refusal() ? *core.refusal()
                    : mic                                                 ? std::string("The microphone is off")
                                                                          : std::string("The camera is off");
    auto turn_on = kit::Button::make(node_id("capture-turn-on", id)).label(mic ? "Turn on the microphone" : "Turn on the camera");
    // Disabled while a request for the device is pending, so a second one can't be started on top
    // of it, and when there is no device to turn on.
    turn_on.disabled = core.stage() == gc::Stage::Asking || !core.has_devices();
    turn_on.press = std::make_shared<Press const>(with_core([](gc::CaptureView& c) { c.turn_on(); }));
    // Both presses are filled in whatever the device; the strip uses record and the frame uses
    // shutter, and the other goes unused.
    CaptureParts parts{id,
                       core,
                       paint,
                       window,
                       app,
                       now,
                       std::move(off_text),
                       std::move(turn_on),
                       with_core([](gc::CaptureView& c) { c.record(); }),
                       with_core([](gc::CaptureView& c) { c.shutter(); })};
    return mic ? microphone_strip(parts) : camera_frame(parts);
}

}
