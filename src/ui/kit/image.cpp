/*
 * Draws a picture in a rounded box, choosing among its copies by the size the box had when last
 * laid out. A Picture with a pixel size can reserve its shape at once; its render stores the box's
 * bounds at prepaint and asks for another frame when they change, and that frame picks the copy.
 * Without a pixel size the original is used, and the shape comes from the loaded image unless a
 * height is given. Both paths fall back to the same placeholder.
 */
#include "ui/kit/image.h"

#include "ui/kit/icon.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>
#include <memory>

namespace zorv_ui::kit {

namespace image {

// Returns a reference into sources, which must outlive its use.
std::string const& wanted_copy(Sources const& sources, PixelSize pixels, gui::Size bounds, float device_ratio, Fit fit) {
    auto const& larger = sources.display ? *sources.display : sources.original;
    if (!sources.thumbnail)
        return larger;
    // Sides of zero count as 1, which keeps the divisions below defined.
    float pw = std::max<std::uint32_t>(pixels.width, 1), ph = std::max<std::uint32_t>(pixels.height, 1);
    float longest = std::max(pw, ph);
    float limit = std::min(longest, 512.f);
    float f = bounds.width / pw, g = bounds.height / ph;
    float drawn = fit == Fit::Cover ? std::max(f, g) : std::min(f, g);
    // Device pixels along the longest side. A 4000 x 3000 picture in a 200 x 200 box at ratio 2
    // needs about 533 with Cover, over the limit of 512, so the larger copy is taken; with Contain
    // it needs 400 and the thumbnail will do.
    float needed = device_ratio * drawn * longest;
    return needed <= limit ? *sources.thumbnail : larger;
}

gui::Element unreadable(std::optional<std::pair<std::string, icons::IconName>> const& named, float radius, Theme const& theme) {
    auto box = gui::div().id("unreadable").size_full().bg(theme.sunk).rounded(radius).overflow_hidden().flex_col().items_center()
                   .justify(gui::Justify::Center);
    if (!named)
        return box;
    float pad = 12 * theme.scale, gap = 6 * theme.scale;
    // The zero minimum width and full maximum let the column, and the name in it, become narrower
    // than the text, so that a long name ends in an ellipsis.
    auto column = gui::div().flex_col().items_center().p(pad).gap(gap).max_w(gui::percent(100)).min_w(gui::px(0));
    column = std::move(column).child(Icon{named->second, 22, ToneName::Muted, {}}.render(theme));
    column = std::move(column).child(sans(gui::div(), theme)
                                         .id("unreadable-name")
                                         .max_w(gui::percent(100))
                                         .min_w(gui::px(0))
                                         .text_size(theme.text_scale[1])
                                         .line_height(1.45f)
                                         .font_weight(400)
                                         .text_color(theme.muted)
                                         .overflow_hidden()
                                         .text_ellipsis()
                                         .child(gui::text(named->first)));
    return std::move(box).child(std::move(column));
}

}

std::optional<Picture> Picture::of_file(zorv_core::files::FileRef const& file,
                                        std::function<std::optional<std::string>(zorv_core::files::Hash const&)> const& resolve) {
    auto original = resolve(file.hash);
    if (!original)
        return std::nullopt;
    Picture p{{*original, {}, {}}, {}};
    if (file.display)
        p.sources.display = resolve(file.display->hash);
    if (file.thumbnail)
        p.sources.thumbnail = resolve(file.thumbnail->hash);
    // With either side missing the size stays empty, and Image::render treats the picture as a
    // plain file. A zero side becomes 1, since the aspect ratio divides by the height.
    if (file.width && file.height)
        p.pixel_size = image::PixelSize{std::max<std::uint32_t>(*file.width, 1), std::max<std::uint32_t>(*file.height, 1)};
    return p;
}

Picture Picture::pixels(std::uint32_t width, std::uint32_t height) && {
    pixel_size = image::PixelSize{std::max<std::uint32_t>(width, 1), std::max<std::uint32_t>(height, 1)};
    return std::move(*this);
}

namespace {

gui::ObjectFit object_fit(image::Fit fit) { return fit == image::Fit::Cover ? gui::ObjectFit::Cover : gui::ObjectFit::Contain; }

// What a picked image keeps under its id: its bounds last frame and the path it showed.
struct PickedState {
    // Empty until the first prepaint has stored the box's real bounds.
    gui::Bounds bounds;
    std::optional<std::string> shown;
};

}

gui::Div Image::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    float r = radius_px(radius, t);
    auto named = name_and_icon;
    // Captures by value, because the image element is handed this function and may call it after
    // render has returned.
    auto placeholder = [named, r, t] { return image::unreadable(named, r, t); };
    auto box = gui::div().id(id).rounded(r).overflow_hidden();
    box = width ? std::move(box).w(*width * t.scale) : std::move(box).w(gui::percent(100));
    auto const fit_mode = object_fit(fit);

    if (!picture.pixel_size) {
        // A plain file: its shape is known once it has loaded.
        if (height)
            return std::move(box).h(*height * t.scale).child(gui::image_file(app, picture.sources.original, fit_mode, placeholder).size_full());
        auto& cache = app.global<gui::ImageCache>();
        auto status = cache.status(app, picture.sources.original);
        // The height check guards the division; an image of height zero falls through to the bare
        // box, as one still loading does.
        if (auto* loaded = std::get_if<gui::ImageLoaded>(&status); loaded && loaded->image->height > 0)
            return std::move(box).aspect_ratio(float(loaded->image->width) / loaded->image->height).child(gui::image(loaded->image, fit_mode).size_full());
        // A failed file has no shape to take a height from, so the placeholder gets a fixed 80 px
        // before scaling.
        if (std::holds_alternative<gui::ImageFailed>(status))
            return std::move(box).h(gui::px(80 * t.scale)).child(placeholder());
        return box;
    }

    auto pixels = *picture.pixel_size;
    box = height ? std::move(box).h(*height * t.scale) : std::move(box).aspect_ratio(float(pixels.width) / float(pixels.height));
    auto state = window.element_state<std::shared_ptr<PickedState>>("kit-picked:" + id, [] { return std::make_shared<PickedState>(); });
    box = std::move(box).on_prepaint([state](gui::Bounds b, gui::Window& w, gui::App&) -> std::any {
        // Refreshing only on a change matters: an unconditional refresh would ask for a new frame
        // from every frame.
        if (!(state->bounds == b)) {
            state->bounds = b;
            w.refresh();  // the copy is chosen from the bounds: choose again with these
        }
        return {};
    });
    // On the first frame there is no size to choose by. The box still goes out with its prepaint
    // callback, which records the bounds and brings the next frame.
    if (state->bounds.is_empty())
        return box;
    auto const& wanted = image::wanted_copy(picture.sources, pixels, state->bounds.size, window.scale_factor(), fit);
    auto status = app.global<gui::ImageCache>().status(app, gui::image_request(wanted, state->bounds.size, window.scale_factor(), fit_mode));
    // A failed load counts as finished too, so the wanted path is then shown and its placeholder
    // appears, rather than the old copy staying for good.
    bool finished = !std::holds_alternative<gui::ImageLoading>(status);
    // If a box grows and the display copy is still loading, the thumbnail stays up. holds()
    // rejects a path left under this id by a different picture.
    std::string shown = !finished && state->shown && picture.sources.holds(*state->shown) ? *state->shown : wanted;
    state->shown = shown;
    return std::move(box).child(gui::image_file(app, shown, fit_mode, placeholder).size_full());
}

}
