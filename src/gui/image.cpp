#include "gui/image.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace gui {

namespace {

struct ByteReader {
    std::vector<unsigned char> const* bytes;
    std::size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    if (r->at + length > r->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<ImageData const> copy_surface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    auto out = std::make_shared<ImageData>();
    out->width = cairo_image_surface_get_width(surface);
    out->height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto* data = cairo_image_surface_get_data(surface);
    out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y)
        std::memcpy(&out->pixels[static_cast<std::size_t>(y) * out->width], data + y * stride, out->width * 4);
    return out;
}

}

zorv_core::Result<std::shared_ptr<ImageData const>> decode_image(std::vector<unsigned char> const& bytes) {
    ByteReader reader{&bytes, 0};
    auto* surface = cairo_image_surface_create_from_png_stream(read_bytes, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return zorv_core::make_unexpected(zorv_core::Error::failed("the picture could not be decoded"));
    }
    auto* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                            cairo_image_surface_get_height(surface));
    auto* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto out = copy_surface(argb);
    cairo_surface_destroy(argb);
    cairo_surface_destroy(surface);
    return out;
}

zorv_core::Result<std::shared_ptr<ImageData const>> render_svg(std::string_view svg, int width, int height) {
    GError* error = nullptr;
    auto* handle = rsvg_handle_new_from_data(reinterpret_cast<guint8 const*>(svg.data()), svg.size(), &error);
    if (!handle) {
        std::string reason = error ? error->message : "unknown error";
        g_clear_error(&error);
        return zorv_core::make_unexpected(zorv_core::Error::failed("the SVG could not be read: " + reason));
    }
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

ImageStatus ImageCache::status(App& app, std::string const& path) {
    if (auto found = m_entries.find(path); found != m_entries.end())
        return found->second;
    m_entries[path] = ImageLoading{};
    using Decoded = zorv_core::Result<std::shared_ptr<ImageData const>>;
    m_loads.push_back(app.background().spawn<Decoded>(
        [path]() -> Decoded {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return zorv_core::make_unexpected(zorv_core::Error::failed("the picture could not be read"));
            std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
            return decode_image(bytes);
        },
        [this, &app, path](Decoded decoded) {
            if (decoded)
                m_entries[path] = ImageLoaded{*decoded};
            else
                m_entries[path] = ImageFailed{decoded.error().to_string()};
            app.refresh_windows();
        }));
    return ImageLoading{};
}

Div image(std::shared_ptr<ImageData const> data, ObjectFit fit, bool greyed) {
    return div().on_paint([data, fit, greyed](Bounds b, std::any&, Window& w, App&) {
        w.paint(ImagePrimitive{b, w.current_radii(), fit, greyed, data, std::nullopt});
    });
}

Div svg(std::string source, std::optional<Hsla> tint) {
    return div().on_paint([source = std::move(source), tint](Bounds b, std::any&, Window& w, App&) {
        int width = static_cast<int>(std::ceil(b.size.width * w.scale_factor()));
        int height = static_cast<int>(std::ceil(b.size.height * w.scale_factor()));
        // Rendered again each frame only when the text or the size changed.
        struct Rendered {
            std::string source;
            int width = 0, height = 0;
            std::shared_ptr<ImageData const> image;
        };
        auto& kept = w.element_state<Rendered>("svg", [] { return Rendered{}; });
        if (kept.source != source || kept.width != width || kept.height != height) {
            auto r = render_svg(source, width, height);
            kept = {source, width, height, r ? *r : nullptr};
        }
        if (kept.image)
            w.paint(ImagePrimitive{b, w.current_radii(), ObjectFit::Fill, false, kept.image, tint});
    });
}

}
