/*
 * Builds the small display components in the same order each time: settle the colours, derive
 * sizes from the theme's scale, then add the optional parts. Avatar, Badge and Tile accept a
 * colour the person picked, which goes through swatch::Picked for a matching ink and gets the edge
 * from ring(). Other colours come from the theme or the app colour table. Avatar and Progress need
 * the window and the app, for the image cache and for animation; the rest are drawn from their
 * fields and the theme alone.
 */
#include "ui/kit/display.h"

#include "ui/kit/icon.h"
#include "ui/kit/motion.h"
#include "ui/kit/swatch.h"

#include "core/theme/choice.h"
#include "gui/app.h"
#include "gui/decimal.h"
#include "gui/image.h"
#include "gui/window.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

namespace zorv_ui::kit {


namespace display {

std::string initial(std::string_view name) {
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
    std::int32_t start = 0;
    // The index moves by whole code points, so a character stored as two UTF-16 units is not cut
    // in half. For "  émile" start ends at 2 and the result is "É".
    while (start < text.length() && u_isUWhiteSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    if (start >= text.length())
        return {};
    auto first = icu::UnicodeString(text.char32At(start));
    // The root locale keeps the result the same in every language setting; under Turkish rules "i"
    // would become a dotted capital.
    first.toUpper(icu::Locale::getRoot());
    std::string out;
    first.toUTF8String(out);
    return out;
}

}

namespace {

// A picked fill can be any colour, even that of the surface behind it, and this edge keeps its
// outline visible. The dark theme uses the stronger opacity.
gui::Shadow ring(Theme const& t) { return {theme::with_opacity(t.ink, t.dark ? 0.22f : 0.14f), {}, 0, 1, true}; }

}

gui::Div Avatar::render(gui::Window& window, gui::App& app) const {
    auto t = Theme::of(window, app);
    float side = size * t.scale;
    gui::Hsla fill = t.muted, ink = t.on_accent;
    std::optional<gui::Shadow> edge;
    if (colour) {
        if (auto picked_colour = std::get_if<zorv_core::theme::Color>(&*colour)) {
            auto p = swatch::Picked::of(*picked_colour);
            fill = p.fill;
            ink = p.ink;
            edge = ring(t);
        } else {
            // Fill has two alternatives, so once get_if finds no Color the value is a name and
            // std::get finds its string.
            auto c = zorv_core::theme::app_color(std::get<std::string>(*colour));
            fill = theme::hsla(c.fill.rgba);
            ink = theme::hsla(c.ink.rgba);
        }
    }
    // The disc is built in full even when there is a picture, because it is also what shows until
    // the picture can be drawn. The initial takes 0.46 of the side: 30 gives 13.8 before rounding.
    auto disc = sans(gui::div(), t)
                    .flex()
                    .items_center()
                    .justify(gui::Justify::Center)
                    .flex_shrink_none()
                    .w(side)
                    .h(side)
                    .rounded(9999)
                    .bg(fill)
                    .text_size(gui::rounded_times(side, gui::Decimal("0.46")))
                    .font_weight(600)
                    .text_color(ink)
                    .child(gui::text(display::initial(name)));
    if (edge)
        disc = std::move(disc).shadow({*edge});
    if (!picture)
        return disc;
    // Any status other than loaded, a failure included, falls through to the disc. The picture has
    // the same side and rounding, so nothing around it moves when it replaces the disc.
    auto status = app.global<gui::ImageCache>().status(app, *picture);
    if (auto loaded = std::get_if<gui::ImageLoaded>(&status))
        return gui::image(loaded->image, gui::ObjectFit::Cover).w(side).h(side).flex_shrink_none().rounded(9999);
    return disc;
}

gui::Div Badge::render(Theme const& t) const {
    gui::Hsla fill = t.raised, ink = t.ink2;
    std::optional<gui::Hsla> border;
    std::optional<gui::Shadow> edge;
    // A picked colour wins over a tone, and a custom tone wins over a named one.
    if (picked) {
        auto p = swatch::Picked::of(*picked);
        fill = p.fill;
        ink = p.ink;
        edge = ring(t);
    } else if (tone && tone->custom) {
        // One custom colour serves twice: at full strength for the text and as a faint wash behind
        // it.
        fill = theme::with_opacity(*tone->custom, t.dark ? 0.18f : 0.12f);
        ink = *tone->custom;
    } else {
        switch (tone ? tone->name : ToneName::Ink) {
        case ToneName::Accent: fill = t.accent_soft; ink = t.accent_ink; break;
        case ToneName::Ok: fill = t.ok_soft; ink = t.ok; break;
        case ToneName::Warn: fill = t.warn_soft; ink = t.warn; break;
        case ToneName::Bad: fill = t.bad_soft; ink = t.bad; break;
        case ToneName::Blue: fill = t.blue_soft; ink = t.blue; break;
        case ToneName::OnAccent: fill = t.sunk; ink = t.on_accent; break;
        // No tone is read as Ink and lands here with any name not listed above: the neutral fill
        // and ink stay, and a border is added.
        default: border = t.line; break;
        }
    }
    // The side padding is 7 with a border and 8 without, so at scale 1 the 1 px border makes up
    // the difference and both kinds are equally wide for the same text.
    auto box = sans(gui::div(), t)
                   .flex()
                   .flex_row()
                   .items_center()
                   .flex_shrink_none()
                   .h(22 * t.scale)
                   .px_((border ? 7 : 8) * t.scale)
                   .gap(5 * t.scale)
                   .rounded(t.radii.sm)
                   .bg(fill)
                   .text_size(t.text_scale[1])
                   .line_height(1.45f)
                   .font_weight(500)
                   .text_color(ink)
                   .whitespace_nowrap();
    if (border)
        box = std::move(box).border(1, *border);
    if (edge)
        box = std::move(box).shadow({*edge});
    // The icon takes the final ink, so it has to be added after the colours are settled.
    if (icon)
        box = std::move(box).child(Icon{*icon, 12, Tone::of_color(ink), 2.f}.render(t));
    return std::move(box).child(gui::text(text));
}

gui::Div Tile::render(Theme const& t) const {
    float side = size * t.scale;
    gui::Hsla fill, ink;
    gui::Shadow edge;
    if (auto picked = std::get_if<zorv_core::theme::Color>(&colour)) {
        auto p = swatch::Picked::of(*picked);
        fill = p.fill;
        ink = p.ink;
        edge = ring(t);
    } else {
        std::tie(fill, ink) = Theme::app_tile(t, std::get<std::string>(colour));
        edge = {theme::with_opacity(gui::white(), 0.06f), {}, 0, 1, true};
    }
    // The corner is 0.29 of the side, kept between 5 and 11: a side of 34 gives about 9.9, 16
    // gives 4.6 and is raised to 5, and 48 gives 13.9 and is cut to 11.
    float radius = std::clamp(gui::rounded_times(side, gui::Decimal("0.29")), 5.f, 11.f);
    return gui::div()
        .flex()
        .items_center()
        .justify(gui::Justify::Center)
        .flex_shrink_none()
        .w(side)
        .h(side)
        .rounded(radius)
        .bg(fill)
        .shadow({edge})
        .child(Icon{icon, gui::rounded_times(size, gui::Decimal("0.6")), Tone::of_color(ink), size >= 32 ? 1.9f : 2.1f}.render(t));
}

gui::Div Stat::render(Theme const& t) const {
    // Shared by the label and the detail line, so the two cannot drift apart in style.
    auto label_look = [&](std::string s) {
        return sans(gui::div().flex_col(), t)
            .text_size(t.text_scale[1])
            .line_height(1.45f)
            .font_weight(400)
            .text_color(t.muted)
            .overflow_hidden()
            .text_ellipsis()
            .child(gui::text(std::move(s)));
    };
    // The figure is 24/13 of the base text size, rounded to half a pixel: 13 gives 24, and 15
    // gives 27.69, which becomes 27.5.
    float value_size = std::round(2 * t.text_scale[2] * 24 / 13) / 2;
    auto figure = sans(gui::div().flex_col(), t)
                      .margin({gui::px(2 * t.scale), gui::px(0), gui::px(0), gui::px(0)})
                      .text_size(value_size)
                      .font_weight(600)
                      .line_height(1.25f)
                      .font_features(tabular_numbers())
                      .text_color(tone_color(tone, t))
                      .overflow_hidden()
                      .text_ellipsis()
                      .child(gui::text(value));
    auto box = gui::div()
                   .flex()
                   .flex_col()
                   .py(14 * t.scale)
                   .px_(16 * t.scale)
                   .min_w(gui::px(0))
                   .rounded(t.radii.lg)
                   .bg(t.raised)
                   .border(1, t.line)
                   .child(label_look(label))
                   .child(std::move(figure));
    if (detail)
        box = std::move(box).child(label_look(*detail).margin({gui::px(1 * t.scale), gui::px(0), gui::px(0), gui::px(0)}));
    return box;
}

gui::Div Spacer::render(Theme const& t) const {
    // The size is set as a flex basis, which runs along the parent's direction, so the same Spacer
    // works in a row and in a column.
    if (step)
        return gui::div().grow(0).flex_shrink_none().basis(gui::px(step_px(*step, t)));
    return gui::div().flex_1();
}

gui::Div Divider::render(Theme const& t) const {
    // Refusing to shrink keeps the thin line from being squeezed away in a crowded parent.
    auto line = gui::div().grow(0).flex_shrink_none().bg(t.line);
    if (vertical)
        return std::move(line).w(1 * t.scale).h(gui::percent(100)).self_align(gui::AlignItems::Stretch);
    return std::move(line).w(gui::percent(100)).h(1 * t.scale);
}

gui::Div Progress::render(gui::Window& window, gui::App& app) const {
    auto t = Theme::of(window, app);
    // The motion is found again by id, so the id must stay the same from frame to frame and differ
    // between bars.
    auto& kept = window.element_state<Motion<float>>("kit-progress:" + id, [] {
        return Motion<float>(0, gui::Duration::ms(500));
    });
    bool allowed = animate && !app.reduce_motion();
    auto moment = kept.show(value, window.frame_instant(), allowed);
    // Only the drawn share is clamped, not the target: a value of 1.3 shows as a full bar and a
    // negative one as empty.
    float shown = std::clamp(kept.value(moment), 0.f, 1.f);
    // Another frame is requested only while the glide runs. Without this the bar could stop
    // halfway until something else redrew the window.
    if (moment.tween)
        window.request_animation_frame();
    gui::Hsla fill = tone.custom ? *tone.custom : tone.name == ToneName::Accent ? t.accent : tone_color(tone, t);
    return gui::div()
        .id(id)
        .w(gui::percent(100))
        .h(6 * t.scale)
        .rounded(3 * t.scale)
        .bg(t.line)
        .overflow_hidden()
        .child(gui::div().id(id + "-fill").w(gui::percent(shown * 100)).h(gui::percent(100)).rounded(3 * t.scale).bg(fill));
}

}
