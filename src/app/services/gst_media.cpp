/*
 * Plays media files through one playbin each. open() builds the pipeline, hooks up frames and bus
 * messages, and leaves it paused to preroll. GStreamer's threads report through on_message() into
 * a Heard, which the playback shares and reads under its lock whenever state() is polled. Control
 * goes the other way, from play(), pause() and seek() straight to the pipeline, except that an
 * early seek is parked until a state() call finds the pipeline ready.
 */
#include "app/services/gst_media.h"

#include "app/services/gst_frames.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cmath>

namespace zorv_mac::services {

namespace {

using zorv_ui::media::Ended;
using zorv_ui::media::PlaybackState;
using zorv_ui::Sender;

// Stands in where no pipeline could be built, so callers get a playback and never null; the Ended
// sender given to open() is not used for it.
class Unplayable final : public zorv_ui::media::Playback {
public:
    void play() override {}
    void pause() override {}
    void seek(double) override {}
    void set_muted(bool) override {}
    PlaybackState state() override {
        PlaybackState state;
        state.failed = true;
        return state;
    }
    std::optional<gui::Element> picture(gui::ObjectFit) override { return std::nullopt; }
};

// What the pipeline's bus tells, from GStreamer's threads.
struct Heard {
    // Guards the flags below, which GStreamer's threads write and the playback reads.
    std::mutex lock;
    bool ready = false;       // prerolled once: duration and seeks are good from now on
    bool settling = false;    // a seek was sent and its preroll has not ended yet
    bool failed = false;
    bool at_end = false;
    Sender<Ended> ended;
};

// Runs at once on whichever thread posts the message, so it needs no main loop, and must stay
// short and take the lock itself.
GstBusSyncReply on_message(GstBus*, GstMessage* message, gpointer data) {
    auto& heard = *static_cast<std::shared_ptr<Heard>*>(data)->get();
    Sender<Ended> send;
    {
        std::lock_guard hold(heard.lock);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            // A failure is final: a preroll that ends after an error does not make the pipeline
            // ready again.
            heard.ready = !heard.failed;
            heard.settling = false;
            break;
        case GST_MESSAGE_ERROR:
            heard.failed = true;
            heard.ready = false;
            break;
        case GST_MESSAGE_EOS:
            // The end is sent once; only a seek clears at_end and lets a later end be sent.
            if (!heard.at_end) {
                heard.at_end = true;
                send = heard.ended;
            }
            break;
        default: break;
        }
    }
    // Sent after the lock is released, so a receiver that calls state() or seek() in turn does not
    // deadlock.
    if (send)
        send(Ended{});
    return GST_BUS_DROP;
}

// Owns one reference each to the pipeline and the appsink. The members outside Heard have no lock,
// so its methods belong on one thread.
class GstPlayback final : public zorv_ui::media::Playback {
public:
    GstPlayback(GstElement* pipeline, GstElement* video, std::shared_ptr<gst::NewestFrame> frames, std::shared_ptr<Heard> heard)
        : m_pipeline(pipeline), m_video(video), m_frames(std::move(frames)), m_heard(std::move(heard)) {}

    ~GstPlayback() override {
        // Stopping comes first: it ends the streaming threads, so no callback is running when the
        // handler and the references go.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(m_pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_video);
        gst_object_unref(m_pipeline);
    }

    void play() override {
        // Kept apart from the pipeline's own state, which changes later. At the end of the file
        // state() reports not playing although this stays true; a seek back makes it count again.
        m_wants_play = true;
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    void pause() override {
        m_wants_play = false;
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    }
    void seek(double seconds) override {
        if (!std::isfinite(seconds))
            return;
        bool ready;
        {
            std::lock_guard hold(m_heard->lock);
            ready = m_heard->ready;
        }
        // Before the preroll a seek would be lost, so the time is parked; a later early seek
        // replaces it.
        if (ready)
            seek_now(seconds);
        else
            m_pending = seconds;
    }
    void set_muted(bool muted) override { g_object_set(m_pipeline, "mute", muted ? TRUE : FALSE, nullptr); }

    PlaybackState state() override {
        bool ready, failed, at_end, settling;
        {
            std::lock_guard hold(m_heard->lock);
            ready = m_heard->ready;
            failed = m_heard->failed;
            at_end = m_heard->at_end;
            settling = m_heard->settling;
        }
        // Sends the parked seek once. The local settling was read before seek_now() raised the
        // shared flag, so it is set by hand.
        if (ready && m_pending) {
            seek_now(*std::exchange(m_pending, std::nullopt));
            settling = true;
        }
        PlaybackState state;
        state.failed = failed;
        state.playing = m_wants_play && ready && !failed && !at_end;
        gint64 nanos = 0;
        // While a seek settles the target is reported: going from 3 s to 40 s shows 40 at once,
        // not a jump back to 3.
        if (settling && m_sought)
            state.time = *m_sought;
        else if (ready && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanos) && nanos >= 0)
            state.time = static_cast<double>(nanos) / GST_SECOND;
        if (!std::isfinite(state.time) || state.time < 0)
            state.time = 0;
        if (ready && gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &nanos) && nanos >= 0) {
            double const seconds = static_cast<double>(nanos) / GST_SECOND;
            if (std::isfinite(seconds))
                state.duration = seconds;
        }
        state.size = presentation_size();
        return state;
    }

    std::optional<gui::Element> picture(gui::ObjectFit fit) override { return m_frames->picture(fit); }

private:
    void seek_now(double seconds) {
        {
            // The flags are set before the seek is sent, since its preroll may end on another
            // thread before the call returns, and settling would then stay true. The lock is
            // dropped first because messages posted during the seek take it too.
            std::lock_guard hold(m_heard->lock);
            m_heard->settling = true;
            m_heard->at_end = false;
        }
        // A time past the end lands at the end, however far it is: nanoseconds of a time
        // beyond the file would not fit the seek's 64-bit position.
        gint64 nanos = 0;
        if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &nanos) && nanos >= 0)
            seconds = std::min(seconds, static_cast<double>(nanos) / GST_SECOND);
        // A negative time becomes 0. When the duration is unknown, 9223372036 whole seconds is the
        // upper bound, so the product below still fits 64 bits.
        seconds = std::clamp(seconds, 0.0, static_cast<double>(G_MAXINT64 / GST_SECOND));
        m_sought = seconds;
        auto const at = static_cast<gint64>(seconds * GST_SECOND);
        // Flushing throws away queued data so that the new place shows even when paused; accurate
        // lands on the time asked for, not on a nearby keyframe.
        gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at);
    }

    // The video's size as shown (its pixel aspect ratio applied); none for sound.
    std::optional<std::pair<float, float>> presentation_size() {
        // The pad has no caps until video has reached the sink, so the size is empty before the
        // preroll as well.
        GstPad* pad = gst_element_get_static_pad(m_video, "sink");
        if (!pad)
            return std::nullopt;
        GstCaps* caps = gst_pad_get_current_caps(pad);
        gst_object_unref(pad);
        if (!caps)
            return std::nullopt;
        GstVideoInfo info;
        bool const known = gst_video_info_from_caps(&info, caps);
        gst_caps_unref(caps);
        if (!known || info.width <= 0 || info.height <= 0)
            return std::nullopt;
        double width = info.width;
        // A 1440 by 1080 frame with 4:3 pixels is shown 1920 wide; the height is kept.
        if (info.par_n > 0 && info.par_d > 0)
            width = width * info.par_n / info.par_d;
        return std::pair{static_cast<float>(width), static_cast<float>(info.height)};
    }

    GstElement* m_pipeline;
    GstElement* m_video;  // the appsink, kept to read its caps
    std::shared_ptr<gst::NewestFrame> m_frames;
    std::shared_ptr<Heard> m_heard;
    std::optional<double> m_pending;
    std::optional<double> m_sought;
    bool m_wants_play = false;
};

class GstMedia final : public zorv_ui::media::Media {
public:
    explicit GstMedia(MediaOptions options) : m_options(std::move(options)) {}

    std::shared_ptr<zorv_ui::media::Playback> open(std::string const& path, Sender<Ended> ended) override {
        if (!gst::started())
            return unplayable();
        GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
        // Turns the factory's floating reference into one owned here, which GstPlayback takes
        // over.
        if (pipeline)
            gst_object_ref_sink(pipeline);
        GstElement* video = gst::frame_sink();
        GstElement* audio = gst::element_from(m_options.audio_sink);
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!pipeline || !video || !audio || !uri) {
            // Whatever was made is released, since no pipeline holds it yet. A relative path ends
            // here too, as it has no URI.
            for (GstElement* made : {pipeline, video, audio})
                if (made)
                    gst_object_unref(made);
            g_free(uri);
            return unplayable();
        }
        // A reference beside playbin's own, so the playback can read the sink's caps until it is
        // destroyed.
        gst_object_ref_sink(video);
        g_object_set(pipeline, "uri", uri, "video-sink", video, "audio-sink", audio, nullptr);
        g_free(uri);
        // Frames and messages are hooked up before the pipeline is paused; otherwise the first
        // frame or the end of the preroll could be missed.
        auto frames = gst::NewestFrame::attach(video);
        auto heard = std::make_shared<Heard>();
        heard->ended = std::move(ended);
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, on_message, new std::shared_ptr<Heard>(heard),
                                 [](gpointer data) { delete static_cast<std::shared_ptr<Heard>*>(data); });
        gst_object_unref(bus);
        auto playback = std::make_shared<GstPlayback>(pipeline, video, std::move(frames), std::move(heard));
        // Paused: it prerolls (reads the file's length and first frame) and waits for play().
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        return playback;
    }

private:
    MediaOptions m_options;
};

}

std::shared_ptr<zorv_ui::media::Playback> unplayable() { return std::make_shared<Unplayable>(); }

std::shared_ptr<zorv_ui::media::Media> gst_media(MediaOptions options) { return std::make_shared<GstMedia>(std::move(options)); }

}
