// media_surface: the latest frame of a video or camera feed, drawn in a box.
//
// A feed (a GStreamer pipeline, on its own thread) pushes frames into a MediaSurface; the
// box draws whatever frame is latest when the window paints. Frames arrive as straight
// RGBA bytes and are kept premultiplied, as everything the display list draws. A pushed
// frame is written into the buffer of an earlier one when no drawn frame still holds
// that buffer, so a steady feed allocates nothing; the first push after a draw asks the
// windows for one redraw (later pushes before that draw ask for nothing more).
#pragma once

#include "gui/display_list.h"
#include "gui/element.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace gui {

class MediaSurface {
public:
    // From any thread. `rgba` holds height rows of `stride` bytes, width pixels each.
    void push_rgba(int width, int height, std::span<std::uint8_t const> rgba, std::size_t stride);
    // The latest frame, or null before the first.
    std::shared_ptr<ImageData const> frame() const;
    std::uint64_t frame_count() const;
    // Called (from the pushing thread) once per frame pushed after a draw.
    void set_wake(std::function<void()> wake);
    // The box took the latest frame: the next push wakes again.
    void drawn() { m_wake_pending = false; }

private:
    mutable std::mutex m_mutex;  // guards m_latest, m_spare, m_count and m_wake
    std::shared_ptr<ImageData> m_latest;
    std::shared_ptr<ImageData> m_spare;  // the frame before, reused once nothing draws it
    std::uint64_t m_count = 0;
    std::function<void()> m_wake;
    std::atomic<bool> m_wake_pending = false;
};

// A box drawing the surface's latest frame with the fit and the box's corner radii;
// nothing before the first frame.
Div media_surface(App& app, std::shared_ptr<MediaSurface> surface, ObjectFit fit);

}
