/*
 * Turns picture files and SVG text into premultiplied ARGB pixels and hands them to windows as
 * image primitives. Raster files pass through libvips in one chain: decode, turn upright, convert
 * to sRGB, add alpha, reduce to 8 bits, premultiply. SVG goes through librsvg onto a Cairo surface
 * that is then copied out. Two caches sit between the decoders and the elements: one loads files
 * in background tasks and refreshes the windows when a load ends, the other renders SVG during
 * painting. Both stamp entries from a counter raised on each request, and drop the lowest stamps
 * when their pixel total passes a budget.
 */
#include "gui/image.h"

#include "gui/app.h"
#include "gui/vips_library.h"
#include "gui/window.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace gui {

namespace {

std::shared_ptr<ImageData const> copy_surface(cairo_surface_t* surface) {
    // Cairo may hold back drawing, so the flush has to come before the pixel memory is read.
    cairo_surface_flush(surface);
    auto out = std::make_shared<ImageData>();
    out->width = cairo_image_surface_get_width(surface);
    out->height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto* data = cairo_image_surface_get_data(surface);
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
    // Rows are copied one at a time because Cairo's stride may be wider than width × 4 bytes,
    // while the output is packed without gaps.
    for (int y = 0; y < out->height; ++y)
        std::memcpy(&out->pixels[static_cast<std::size_t>(y) * out->width], data + y * stride, out->width * 4);
    return out;
}

}

namespace {

// Drops one GObject reference. An image made by a libvips operation keeps its own references to
// its inputs, so an earlier step's handle may go while a later one is still in use.
struct VipsRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Vips = std::unique_ptr<VipsImage, VipsRelease>;

// Call this straight after the step that failed: it takes the text libvips has gathered and
// empties the buffer, so the next failure doesn't repeat this one's message.
zorv_core::Error vips_failure(char const* step) {
    std::string detail = vips().error_buffer();
    vips().error_clear();
    while (!detail.empty() && detail.back() == '\n')
        detail.pop_back();
    return zorv_core::Error::failed(detail.empty() ? std::string("unknown error") : detail).context(step);
}

// Applies `op` and takes its output, or says which step failed.
template<class Op>
zorv_core::Result<Vips> step(Vips const& in, char const* what, Op op) {
    VipsImage* out = nullptr;
    // libvips operations return nonzero on failure; `out` is wrapped, and so owned, only after a
    // success.
    if (op(in.get(), &out))
        return zorv_core::make_unexpected(vips_failure(what));
    return Vips(out);
}

// 8-bit sRGB with alpha, as interleaved RGBA bytes, turned into premultiplied ARGB.
std::shared_ptr<ImageData const> premultiplied(VipsImage* rgba) {
    std::size_t size = 0;
    // libvips works lazily, so this write is what runs the chain of steps and reads the source
    // buffer.
    auto* bytes = static_cast<unsigned char*>(vips().image_write_to_memory(rgba, &size));
    auto out = std::make_shared<ImageData>();
    out->width = vips().image_get_width(rgba);
    out->height = vips().image_get_height(rgba);
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
    // Pixel i takes bytes 4i to 4i + 3, so pixel 2 is made from bytes 8 to 11.
    for (std::size_t i = 0; i < out->pixels.size() && i * 4 + 3 < size; ++i) {
        out->pixels[i] = premultiplied_argb(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
    }
    // libvips allocates this buffer with GLib, so it goes back through g_free, not delete or a
    // smart pointer's default.
    g_free(bytes);
    return out;
}

// A loaded picture, already upright, as premultiplied 8-bit sRGB with alpha.
zorv_core::Result<std::shared_ptr<ImageData const>> pixels_of(Vips const& upright) {
    // The colour conversion comes before the alpha step so the band count works out: a grey
    // picture of one band becomes three here, and alpha is then the fourth.
    auto srgb = ZORV_TRY(step(upright, "convert the picture to sRGB", [](VipsImage* in, VipsImage** out) {
        return vips().colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
    }));
    auto alpha = vips().image_hasalpha(srgb.get()) ? std::move(srgb) : ZORV_TRY(step(srgb, "add alpha", [](VipsImage* in, VipsImage** out) {
        return vips().addalpha(in, out, nullptr);
    }));
    auto bytes8 = ZORV_TRY(step(alpha, "convert the picture to 8 bits", [](VipsImage* in, VipsImage** out) { return vips().cast_uchar(in, out, nullptr); }));
    // premultiplied() steps four bytes per pixel; any other band count would shift colours from
    // one pixel into the next.
    if (vips().image_get_bands(bytes8.get()) != 4)
        return zorv_core::make_unexpected(zorv_core::Error::failed("unexpected band count").context("the picture could not be decoded"));
    auto out = premultiplied(bytes8.get());
    if (out->pixels.empty() && out->width * out->height > 0)
        return zorv_core::make_unexpected(vips_failure("the picture could not be decoded"));
    return out;
}

zorv_core::Error no_bytes() { return zorv_core::Error::failed("no bytes").context("the picture could not be decoded"); }

}

// Any format libvips reads (PNG, JPEG, WebP, GIF, TIFF, HEIF): the first frame of an
// animation, turned upright by its EXIF orientation, in sRGB.
zorv_core::Result<std::shared_ptr<ImageData const>> decode_image(std::vector<unsigned char> const& bytes) {
    if (auto opened = open_vips(); !opened)
        return zorv_core::make_unexpected(opened.error());
    if (bytes.empty())
        return zorv_core::make_unexpected(no_bytes());
    // NOTE: the image reads the buffer lazily: every step below runs before `bytes` goes.
    Vips loaded(vips().image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr));
    if (!loaded)
        return zorv_core::make_unexpected(vips_failure("the picture could not be decoded"));
    auto upright = ZORV_TRY(step(loaded, "turn the picture upright", [](VipsImage* in, VipsImage** out) { return vips().autorot(in, out, nullptr); }));
    return pixels_of(upright);
}

// libvips's thumbnail shrinks while it decodes (a JPEG is read at 1/2, 1/4 or 1/8 of its
// size when that is enough), turns the picture upright and takes the first frame.
zorv_core::Result<std::shared_ptr<ImageData const>> decode_image_for(std::vector<unsigned char> const& bytes, int width,
                                                                      int height, ObjectFit fit) {
    // A box without an area gives no size to scale to, so the picture is decoded at its own size.
    if (width <= 0 || height <= 0)
        return decode_image(bytes);
    if (auto opened = open_vips(); !opened)
        return zorv_core::make_unexpected(opened.error());
    if (bytes.empty())
        return zorv_core::make_unexpected(no_bytes());
    VipsImage* out = nullptr;
    int failed = 0;
    // For a 4000 × 3000 picture and a 400 × 400 box, cover shrinks to about 533 × 400 and crops to
    // 400 × 400, contain gives 400 × 300, and fill gives 400 × 400 with the proportions changed.
    switch (fit) {
    case ObjectFit::Cover:
        failed = vips().thumbnail_buffer(const_cast<unsigned char*>(bytes.data()), bytes.size(), &out, width, "height", height, "size",
                                       VIPS_SIZE_DOWN, "crop", VIPS_INTERESTING_CENTRE, nullptr);
        break;
    case ObjectFit::Contain:
        failed = vips().thumbnail_buffer(const_cast<unsigned char*>(bytes.data()), bytes.size(), &out, width, "height", height, "size",
                                       VIPS_SIZE_DOWN, nullptr);
        break;
    case ObjectFit::Fill:
        failed = vips().thumbnail_buffer(const_cast<unsigned char*>(bytes.data()), bytes.size(), &out, width, "height", height, "size",
                                       VIPS_SIZE_FORCE, nullptr);
        break;
    }
    if (failed)
        return zorv_core::make_unexpected(vips_failure("the picture could not be decoded"));
    // The output still reads `bytes` lazily; pixels_of() writes it all to memory before this
    // returns, so the result doesn't depend on the caller's buffer.
    return pixels_of(Vips(out));
}

zorv_core::Result<std::shared_ptr<ImageData const>> render_svg(std::string_view svg, int width, int height) {
    GError* error = nullptr;
    auto* handle = rsvg_handle_new_from_data(reinterpret_cast<guint8 const*>(svg.data()), svg.size(), &error);
    if (!handle) {
        // The message is copied first because clearing the error frees it.
        std::string reason = error ? error->message : "unknown error";
        g_clear_error(&error);
        return zorv_core::make_unexpected(zorv_core::Error::failed("the SVG could not be read: " + reason));
    }
    // At least one pixel each way, so a box of size 0 still gets a surface that can be drawn on
    // and copied.
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
    auto* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        std::string reason = error ? error->message : "unknown error";
        g_clear_error(&error);
        cairo_surface_destroy(surface);
        return zorv_core::make_unexpected(zorv_core::Error::failed("the SVG could not be drawn: " + reason));
    }
    auto out = copy_surface(surface);
    cairo_surface_destroy(surface);
    return out;
}

ImageRequest image_request(std::string path, Size size, float scale, ObjectFit fit) {
    // The 0.01 absorbs float noise before rounding up: 200.00002 becomes 200, not 201, while 200.3
    // still becomes 201. Without it, noise could give the same box a second cache key and another
    // decode.
    return ImageRequest{std::move(path), static_cast<int>(std::ceil(size.width * scale - 0.01f)),
                        static_cast<int>(std::ceil(size.height * scale - 0.01f)), fit};
}

ImageStatus ImageCache::status(App& app, ImageRequest const& request) {
    if (auto found = m_entries.find(request); found != m_entries.end()) {
        found->second.used = ++m_clock;
        return found->second.status;
    }
    // Failures are kept by path alone, so one failed load answers for every size not yet in the
    // cache, and the file isn't read again.
    if (auto failed = m_failed.find(request.path); failed != m_failed.end())
        return ImageFailed{failed->second};
    using Decoded = zorv_core::Result<std::shared_ptr<ImageData const>>;
    auto& entry = m_entries[request];
    entry.status = ImageLoading{};
    entry.used = ++m_clock;
    entry.load = app.background().spawn<Decoded>(
        [request]() -> Decoded {
            // This part works only on its own copy of the request; the cache's maps are changed in
            // the completion below.
            std::ifstream in(request.path, std::ios::binary);
            if (!in)
                return zorv_core::make_unexpected(zorv_core::Error::failed("the picture could not be read"));
            std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
            return decode_image_for(bytes, request.width, request.height, request.fit);
        },
        [this, &app, request](Decoded decoded) {
            // The entry is looked up again by key because it may be gone by now. `this` and `app`
            // are captured by address, so both must still exist when this runs.
            auto found = m_entries.find(request);
            if (found == m_entries.end())
                return;
            if (decoded) {
                found->second.status = ImageLoaded{*decoded};
            } else {
                found->second.status = ImageFailed{decoded.error().to_string()};
                m_failed[request.path] = decoded.error().to_string();
            }
            // A finished load is the only thing that adds pixels, so the budget is checked here
            // and not on each request.
            evict();
            app.refresh_windows();
        });
    return ImageLoading{};
}

// Loaded pictures beyond the budget go, least recently asked first; loads under way
// stay, and so does the newest entry, however big.
void ImageCache::evict() {
    // Loading and failed entries count as 0 pixels, which also keeps them from being picked below.
    // With the default budget of 33,554,432 pixels, 279 pictures of 400 × 300 fit.
    auto pixels_of = [](Entry const& e) -> std::size_t {
        auto* loaded = std::get_if<ImageLoaded>(&e.status);
        return loaded && loaded->image ? loaded->image->pixels.size() : 0;
    };
    std::size_t total = 0;
    for (auto const& [key, e] : m_entries)
        total += pixels_of(e);
    while (total > m_budget) {
        auto oldest = m_entries.end();
        // The entry stamped with the current clock is the one asked for last, and it is passed
        // over.
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (pixels_of(it->second) > 0 && it->second.used != m_clock &&
                (oldest == m_entries.end() || it->second.used < oldest->second.used))
                oldest = it;
        // Nothing left can be dropped, so the total may stay above the budget.
        if (oldest == m_entries.end())
            return;
        total -= pixels_of(oldest->second);
        m_entries.erase(oldest);
    }
}

Div image(std::shared_ptr<ImageData const> data, ObjectFit fit, bool greyed) {
    return div().on_paint([data, fit, greyed](Bounds b, std::any&, Window& w, App&) {
        w.paint(ImagePrimitive{b, w.current_radii(), fit, greyed, data, std::nullopt});
    });
}

Div image_file(App& app, std::string path, ObjectFit fit, std::function<Element()> const& failed) {
    // Checked when the element is built, so the fallback appears on the first build after the
    // failure is recorded.
    if (failed && app.global<ImageCache>().has_failed(path))
        return div().child(failed());
    // The picture drawn last, kept so a resize shows the old size until the new one is in.
    struct Shown {
        std::shared_ptr<ImageData const> image;
    };
    return div()
        .on_prepaint([path, fit](Bounds b, Window& w, App& app) -> std::any {
            // The box's size is known only at prepaint, so the request is made here. While the
            // status is loading, neither branch below touches `shown`, and the previous picture
            // stays.
            auto& shown = w.element_state<Shown>("image-file:" + path, [] { return Shown{}; });
            auto status = app.global<ImageCache>().status(app, image_request(path, b.size, w.scale_factor(), fit));
            if (auto* loaded = std::get_if<ImageLoaded>(&status))
                shown.image = loaded->image;
            else if (std::holds_alternative<ImageFailed>(status))
                shown.image = nullptr;
            return shown.image;
        })
        .on_paint([fit](Bounds b, std::any& data, Window& w, App&) {
            // The cast must name exactly the type prepaint returned, const included, or it throws.
            auto image = std::any_cast<std::shared_ptr<ImageData const>>(data);
            if (image)
                w.paint(ImagePrimitive{b, w.current_radii(), fit, false, std::move(image), std::nullopt});
        });
}

std::shared_ptr<ImageData const> SvgRasters::rendered(std::string const& source, int width, int height) {
    auto found = m_entries.find(Lookup{source, width, height});
    if (found != m_entries.end()) {
        found->second.used = ++m_clock;
        return found->second.image;
    }
    auto made = render_svg(source, width, height);
    auto image = made ? *made : nullptr;
    // The new entry gets the highest stamp. A failed render is stored as null and adds nothing to
    // m_pixels.
    m_entries.emplace(Key{source, width, height}, Entry{image, ++m_clock});
    if (image) {
        m_pixels += image->pixels.size();
        evict();
    }
    return image;
}

void SvgRasters::evict() {
    // Null entries can be picked too; they free no pixels, so the loop goes on. Stopping at one
    // entry spares the newest, even if it alone is over the budget. By default 4096 icons of 32 ×
    // 32 fit exactly.
    while (m_pixels > m_budget && m_entries.size() > 1) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        if (oldest->second.image)
            m_pixels -= oldest->second.image->pixels.size();
        m_entries.erase(oldest);
    }
}

Div svg(std::string source, std::optional<Hsla> tint) {
    return div().on_paint([source = std::move(source), tint](Bounds b, std::any&, Window& w, App& app) {
        // Rounded up so the raster has no fewer device pixels than the box: 15 logical pixels at
        // scale 1.5 are 22.5, giving 23. The fill fit then maps it onto the exact bounds.
        int width = static_cast<int>(std::ceil(b.size.width * w.scale_factor()));
        int height = static_cast<int>(std::ceil(b.size.height * w.scale_factor()));
        if (auto image = app.global<SvgRasters>().rendered(source, width, height))
            w.paint(ImagePrimitive{b, w.current_radii(), ObjectFit::Fill, false, std::move(image), tint});
    });
}

}
