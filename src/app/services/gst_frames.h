// gst_frames: what the GStreamer services share: starting GStreamer once, video frames
// taken from an appsink as the window's images, and waiting for a pipeline's messages.
// Only the services include it.
#pragma once

#include "gui/display_list.h"
#include "gui/element.h"
#include "gui/image.h"

#include <gst/gst.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zorv_mac::services::gst {

// Starts GStreamer once; false when it cannot start.
bool started();

// The caps every appsink asks for: 8-bit BGRA, which is the window's ARGB in memory.
inline constexpr char const* frame_caps = "video/x-raw,format=BGRA";

// An appsink that keeps only the newest frame and drops late ones.
GstElement* frame_sink();

// The newest frame an appsink delivered, taken off its streaming thread under a lock, and
// the last one turned into an image, so that asking twice without a new frame gives the
// same image. The window's images are premultiplied; the frame's pixels are copied once.
class NewestFrame {
public:
    // Delivers the appsink's prerolled and played frames here (the sink must outlive
    // neither: the callbacks hold a shared handle).
    static std::shared_ptr<NewestFrame> attach(GstElement* sink);
    ~NewestFrame();

    void put(GstSample* sample);
    std::shared_ptr<gui::ImageData const> image();
    // The newest frame as an element filling its box with the fit; nothing before the first.
    std::optional<gui::Element> picture(gui::ObjectFit fit);

private:
    std::mutex m_lock;
    GstSample* m_newest = nullptr;  // not yet converted
    std::shared_ptr<gui::ImageData const> m_image;
};

std::shared_ptr<gui::ImageData const> image_of(GstSample* sample);

// An element made from a launch description ("audiotestsrc is-live=true"); null when it
// cannot be made.
GstElement* element_from(std::string const& description);

// Waits up to `limit` for an end of stream or an error on the pipeline's bus; true on the end.
bool wait_for_end(GstElement* pipeline, std::chrono::milliseconds limit);

}
