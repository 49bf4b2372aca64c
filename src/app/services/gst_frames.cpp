/*
 * Brings video frames from GStreamer's streaming threads to the window. The callbacks that
 * attach() sets on an appsink pass pulled samples to put(), and image() later converts the waiting
 * one through image_of() on the caller's thread. The two sides share one sample slot under a lock.
 * GStreamer must have been started before any sink is made.
 */
#include "app/services/gst_frames.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace zorv_mac::services::gst {

// The first call's answer is kept: a failed start is not tried again, and callers racing with it
// wait for its result.
bool started() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr); });
    return ready;
}

GstElement* frame_sink() {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    GstCaps* caps = gst_caps_from_string(frame_caps);
    // With one buffer and drop on, a full queue loses its old frame instead of blocking the
    // pipeline; sync holds frames back until their clock time.
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    return sink;
}

std::shared_ptr<NewestFrame> NewestFrame::attach(GstElement* sink) {
    auto frame = std::make_shared<NewestFrame>();
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* s, gpointer data) {
        if (GstSample* sample = gst_app_sink_pull_preroll(s)) {
            (*static_cast<std::shared_ptr<NewestFrame>*>(data))->put(sample);
        }
        return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink* s, gpointer data) {
        if (GstSample* sample = gst_app_sink_pull_sample(s))
            (*static_cast<std::shared_ptr<NewestFrame>*>(data))->put(sample);
        return GST_FLOW_OK;
    };
    // The sink gets its own heap-held handle, deleted by the second lambda when the callbacks are
    // replaced or the sink goes, so put() cannot run on a dead NewestFrame.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<NewestFrame>(frame),
                               [](gpointer data) { delete static_cast<std::shared_ptr<NewestFrame>*>(data); });
    return frame;
}

NewestFrame::~NewestFrame() {
    if (m_newest)
        gst_sample_unref(m_newest);
}

// Takes over the caller's reference. A sample still waiting here was never converted and is
// released, so a slow view builds no backlog.
void NewestFrame::put(GstSample* sample) {
    std::lock_guard hold(m_lock);
    if (m_newest)
        gst_sample_unref(m_newest);
    m_newest = sample;
}

std::shared_ptr<gui::ImageData const> NewestFrame::image() {
    GstSample* newest = nullptr;
    {
        // Only the swap is locked, so converting does not hold up the streaming thread. m_image
        // has no lock: call image() from one thread at a time.
        std::lock_guard hold(m_lock);
        newest = std::exchange(m_newest, nullptr);
    }
    if (newest) {
        // A failed conversion leaves the previous image in place.
        if (auto converted = image_of(newest))
            m_image = std::move(converted);
        gst_sample_unref(newest);
    }
    return m_image;
}

std::optional<gui::Element> NewestFrame::picture(gui::ObjectFit fit) {
    auto const frame = image();
    if (!frame)
        return std::nullopt;
    std::optional<gui::Element> picture;
    picture.emplace(gui::image(frame, fit).size_full());
    return picture;
}

std::shared_ptr<gui::ImageData const> image_of(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRA)
        return nullptr;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return nullptr;
    auto image = std::make_shared<gui::ImageData>();
    image->width = GST_VIDEO_FRAME_WIDTH(&frame);
    image->height = GST_VIDEO_FRAME_HEIGHT(&frame);
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    auto const* base = static_cast<std::uint8_t const*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    int const stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < image->height; ++y) {
        // Rows may be padded, so the step is the stride, not four times the width.
        auto const* row = base + static_cast<std::ptrdiff_t>(y) * stride;
        auto* out = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
        for (int x = 0; x < image->width; ++x) {
            unsigned const b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
            // Premultiplies with rounding: c 200 at a 128 gives (25600 + 127) / 255 = 100.
            auto mul = [a](unsigned c) { return a == 255 ? c : (c * a + 127) / 255; };
            out[x] = (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
        }
    }
    gst_video_frame_unmap(&frame);
    return image;
}

GstElement* element_from(std::string const& description) {
    GError* error = nullptr;
    GstElement* element = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error)
        g_error_free(error);
    return element;
}

bool wait_for_end(GstElement* pipeline, std::chrono::milliseconds limit) {
    GstBus* bus = gst_element_get_bus(pipeline);
    // Other messages met while waiting are discarded. The limit must not be negative, since it is
    // cast to an unsigned type.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(limit.count()) * GST_MSECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (!message)
        return false;
    bool const ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    gst_message_unref(message);
    return ended;
}

}
