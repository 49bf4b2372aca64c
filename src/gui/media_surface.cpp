/*
 * Passes video-like frames from a producer to the painting code through two swapped image buffers.
 * push_rgba() converts a frame into a free buffer, publishes it as the latest and wakes the app;
 * the paint callback of media_surface() then draws whatever frame() returns. The mutex guards the
 * buffer pointers, the count and the wake callback, but is not held during conversion.
 */
#include "gui/media_surface.h"

#include "gui/app.h"
#include "gui/window.h"

namespace gui {

namespace {

void convert_into(ImageData& out, int width, int height, std::span<std::uint8_t const> rgba, std::size_t stride) {
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    // Stride is in bytes and may exceed width * 4; the padding after each row is skipped.
    for (int y = 0; y < height; ++y) {
        auto const* row = rgba.data() + y * stride;
        auto* dst = &out.pixels[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            dst[x] = premultiplied_argb(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
    }
}

}

void MediaSurface::push_rgba(int width, int height, std::span<std::uint8_t const> rgba, std::size_t stride) {
    // The last row needs no padding: 4 by 2 pixels at stride 20 need 20 + 16 = 36 bytes.
    if (width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4 ||
        rgba.size() < stride * (height - 1) + static_cast<std::size_t>(width) * 4)
        return;  // a frame that does not hold its own pixels is dropped, not read past
    std::shared_ptr<ImageData> target;
    {
        std::scoped_lock lock(m_mutex);
        // Only this surface holds the spare once no drawn frame does.
        if (m_spare && m_spare.use_count() == 1)
            target = std::move(m_spare);
    }
    if (!target)
        target = std::make_shared<ImageData>();
    convert_into(*target, width, height, rgba, stride);
    std::function<void()> wake;
    {
        std::scoped_lock lock(m_mutex);
        m_spare = std::move(m_latest);
        m_latest = std::move(target);
        ++m_count;
        // Only the push that turns the flag on takes the callback, so further frames do not queue
        // more wakes while it stays set.
        if (!m_wake_pending.exchange(true))
            wake = m_wake;
    }
    // Called after the lock is released, so the callback may use the surface itself.
    if (wake)
        wake();
}

std::shared_ptr<ImageData const> MediaSurface::frame() const {
    std::scoped_lock lock(m_mutex);
    return m_latest;
}

std::uint64_t MediaSurface::frame_count() const {
    std::scoped_lock lock(m_mutex);
    return m_count;
}

void MediaSurface::set_wake(std::function<void()> wake) {
    std::scoped_lock lock(m_mutex);
    m_wake = std::move(wake);
}

// The wake callback keeps a reference to app, so app must outlive its use.
Div media_surface(App& app, std::shared_ptr<MediaSurface> surface, ObjectFit fit) {
    // The foreground queue takes posts from any thread and redraws on the UI thread.
    surface->set_wake([&app] { app.foreground().post([&app] { app.refresh_windows(); }); });
    return div().on_paint([surface, fit](Bounds b, std::any&, Window& w, App&) {
        surface->drawn();
        if (auto frame = surface->frame())
            w.paint(ImagePrimitive{b, w.current_radii(), fit, false, std::move(frame), std::nullopt});
    });
}

}
