#include "app/services/gst_capture.h"

#include "app/capture/named.h"
#include "app/services/camera_portal.h"
#include "app/services/gst_frames.h"
#include "app/services/vips_pictures.h"
#include "gui/vips_library.h"

#include "core/atomic_file.h"


#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace zorv_mac::services {

namespace {

using zorv_ui::Sender;
using zorv_ui::capture::Captured;
using zorv_ui::capture::CapturedFile;
using zorv_ui::capture::NotCaptured;
namespace sentence = capture::sentence;

constexpr auto end_wait = std::chrono::seconds(10);
// How long a clip asked for while the camera still starts waits for it.
constexpr auto start_wait = std::chrono::seconds(5);

// The file when it holds something; otherwise the failure, and the empty file reserved for
// the capture goes.
void send_file_or(Sender<Captured> const& done, std::filesystem::path const& path, char const* failure) {
    std::error_code ec;
    auto const size = std::filesystem::file_size(path, ec);
    if (!ec && size > 0) {
        done(CapturedFile{path.string()});
        return;
    }
    if (!ec)
        std::filesystem::remove(path, ec);
    done(NotCaptured{failure});
}

// The first video device in name order (/dev/video0 before the metadata nodes that
// follow a camera's capture node).
std::string first_camera() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator("/dev", ec))
        if (entry.path().filename().string().starts_with("video"))
            found.push_back(entry.path());
    if (found.empty())
        return {};
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) {
        auto const x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return "v4l2src device=" + found.front().string();
}

// Whether this computer has a sound input the default source can open: a device of the
// audio source class that is not the monitor of an output (which records what is played).
bool has_sound_input() {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    bool found = false;
    for (GList* at = devices; at && !found; at = at->next) {
        GstStructure* properties = gst_device_get_properties(GST_DEVICE(at->data));
        char const* kind = properties ? gst_structure_get_string(properties, "device.class") : nullptr;
        found = !kind || std::string_view(kind) != "monitor";
        if (properties)
            gst_structure_free(properties);
    }
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return found;
}

// The newest preview frame turned back (the preview is mirrored), as JPEG bytes.
std::optional<std::string> photo_of(gui::ImageData const& frame) {
    if (!vips_started() || frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            auto const pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + (frame.width - 1 - x)];
            auto* out = &rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
            out[0] = (pixel >> 16) & 0xff;
            out[1] = (pixel >> 8) & 0xff;
            out[2] = pixel & 0xff;
        }
    }
    VipsImage* image = gui::vips().image_new_from_memory(rgb.data(), rgb.size(), frame.width, frame.height, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return std::nullopt;
    void* bytes = nullptr;
    std::size_t size = 0;
    int const saved = gui::vips().jpegsave_buffer(image, &bytes, &size, "Q", 90, nullptr);
    g_object_unref(image);
    if (saved != 0 || !bytes) {
        gui::vips().error_clear();
        return std::nullopt;
    }
    std::string jpeg(static_cast<char const*>(bytes), size);
    g_free(bytes);
    return jpeg;
}

// What a pipeline's bus tells, from GStreamer's threads: errors, and the bins whose end of
// stream reached every sink inside them (forwarded by the pipeline).
struct Heard {
    std::mutex lock;
    std::condition_variable changed;
    bool failed = false;
    std::set<GstObject*> clip_bins;  // the branches of clips being recorded
    std::set<GstObject*> errored;    // those of them an error came from
    std::set<GstObject*> ended;
    bool pipeline_ended = false;
    std::optional<double> level;  // the newest average power, in decibels

    bool wait(std::function<bool()> const& done) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, end_wait, done);
    }
};

bool inside(GstObject* object, GstObject* bin) {
    for (GstObject* at = object; at; at = GST_OBJECT_PARENT(at))
        if (at == bin)
            return true;
    return false;
}

GstBusSyncReply on_message(GstBus*, GstMessage* message, gpointer data) {
    auto& heard = **static_cast<std::shared_ptr<Heard>*>(data);
    {
        std::lock_guard hold(heard.lock);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            // An error inside a clip's branch ends that clip; any other ends the capture.
            bool in_clip = false;
            for (GstObject* bin : heard.clip_bins) {
                if (inside(GST_MESSAGE_SRC(message), bin)) {
                    heard.errored.insert(bin);
                    in_clip = true;
                }
            }
            if (!in_clip)
                heard.failed = true;
            break;
        }
        case GST_MESSAGE_EOS: heard.pipeline_ended = true; break;
        case GST_MESSAGE_ELEMENT: {
            GstStructure const* s = gst_message_get_structure(message);
            if (gst_structure_has_name(s, "GstBinForwarded")) {
                GstMessage* inner = nullptr;
                gst_structure_get(s, "message", GST_TYPE_MESSAGE, &inner, nullptr);
                if (inner && GST_MESSAGE_TYPE(inner) == GST_MESSAGE_EOS)
                    heard.ended.insert(GST_MESSAGE_SRC(inner));
                if (inner)
                    gst_message_unref(inner);
            } else if (gst_structure_has_name(s, "level")) {
                // "rms" holds one average power per channel (a GValueArray, which GLib
                // deprecates but the level element still posts); the recording is mono.
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                GValue const* rms = gst_structure_get_value(s, "rms");
                if (rms && G_VALUE_HOLDS(rms, g_value_array_get_type())) {
                    auto* array = static_cast<GValueArray*>(g_value_get_boxed(rms));
                    if (array && array->n_values > 0)
                        heard.level = g_value_get_double(g_value_array_get_nth(array, 0));
                }
                G_GNUC_END_IGNORE_DEPRECATIONS
            }
            break;
        }
        default: return GST_BUS_DROP;
        }
    }
    heard.changed.notify_all();
    return GST_BUS_DROP;
}

// A pipeline with its bus heard; ended (set to NULL) when dropped.
struct Pipeline {
    GstElement* element = nullptr;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();

    explicit Pipeline(GstElement* made) : element(made) {
        gst_object_ref_sink(element);
        g_object_set(element, "message-forward", TRUE, nullptr);
        GstBus* bus = gst_element_get_bus(element);
        gst_bus_set_sync_handler(bus, on_message, new std::shared_ptr<Heard>(heard),
                                 [](gpointer d) { delete static_cast<std::shared_ptr<Heard>*>(d); });
        gst_object_unref(bus);
    }
    Pipeline(Pipeline const&) = delete;
    ~Pipeline() {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
    // Starts it; false when a source refuses at once.
    bool start() {
        if (gst_element_set_state(element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        GstState state;
        return gst_element_get_state(element, &state, nullptr, 2 * GST_SECOND) != GST_STATE_CHANGE_FAILURE;
    }
};

// One clip being recorded: its branch off the tee, the file and the sender.
class CameraSession;

struct Clip {
    CameraSession* session = nullptr;
    GstElement* bin = nullptr;
    GstElement* sound = nullptr;  // the microphone inside the bin, when the clip has sound
    GstPad* tee_pad = nullptr;
    std::filesystem::path path;
    Sender<Captured> done;
    std::atomic<std::uint64_t> written{0};
    std::atomic<bool> full{false};
};

class CameraSession final : public zorv_ui::capture::CameraFeed {
public:
    CameraSession(CaptureOptions const& options, bool clips, bool sound, std::filesystem::path folder)
        : m_options(options), m_clips(clips), m_sound(sound), m_folder(std::move(folder)) {}

    ~CameraSession() override {
        stop_clip();
        m_pipeline.reset();
    }

    // `source` is the camera's launch description; empty when there is no camera.
    void open(std::string const& source, char const* trouble_without = sentence::no_camera) {
        if (source.empty() || !gst::started()) {
            m_trouble = trouble_without;
            return;
        }
        GstElement* pipeline = gst_pipeline_new("camera");
        GstElement* camera = gst::element_from(source);
        GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
        GstElement* tee = gst_element_factory_make("tee", nullptr);
        GstElement* queue = gst_element_factory_make("queue", nullptr);
        GstElement* flip = gst_element_factory_make("videoflip", nullptr);
        GstElement* preview_convert = gst_element_factory_make("videoconvert", nullptr);
        GstElement* sink = gst::frame_sink();
        if (!pipeline || !camera || !convert || !tee || !queue || !flip || !preview_convert || !sink) {
            for (GstElement* made : {pipeline, camera, convert, tee, queue, flip, preview_convert, sink})
                if (made)
                    gst_object_unref(made);
            m_trouble = sentence::camera_busy;
            return;
        }
        g_object_set(queue, "leaky", 2 /* downstream: old frames go */, "max-size-buffers", 2u, nullptr);
        g_object_set(tee, "allow-not-linked", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(flip), "method", "horizontal-flip");
        gst_bin_add_many(GST_BIN(pipeline), camera, convert, tee, queue, flip, preview_convert, sink, nullptr);
        m_pipeline = std::make_shared<Pipeline>(pipeline);
        m_tee = tee;
        if (!gst_element_link_many(camera, convert, tee, nullptr) || !gst_element_link_many(tee, queue, flip, preview_convert, sink, nullptr)) {
            m_pipeline.reset();
            m_trouble = sentence::camera_busy;
            return;
        }
        m_frames = gst::NewestFrame::attach(sink);
        // A source may take its time to start (a PipeWire remote that never answers holds
        // it for half a minute): it starts on a thread of its own, which also ends the
        // pipeline when the session went meanwhile, never on the caller's.
        m_starting = std::make_shared<Starting>();
        try {
            std::thread([pipeline = m_pipeline, starting = m_starting] {
                bool const started = pipeline->start();
                {
                    std::lock_guard hold(starting->lock);
                    starting->started = started;
                }
                starting->done.notify_all();
            }).detach();
        } catch (std::system_error const&) {
            m_pipeline.reset();
            m_trouble = sentence::camera_busy;
        }
    }

    std::optional<gui::Element> picture(gui::ObjectFit fit) override {
        return m_frames ? m_frames->picture(fit) : std::nullopt;
    }

    std::optional<std::string> trouble() override {
        if (m_trouble)
            return m_trouble;
        if (started(std::chrono::seconds(0)) == false)
            return std::string(sentence::camera_busy);
        if (m_pipeline) {
            std::lock_guard hold(m_pipeline->heard->lock);
            if (m_pipeline->heard->failed)
                return std::string(sentence::camera_busy);
        }
        return std::nullopt;
    }

    void take_photo(Sender<Captured> done) override {
        auto const frame = m_clips || !m_frames ? nullptr : m_frames->image();
        if (!frame) {
            done(NotCaptured{sentence::photo_failed});
            return;
        }
        auto const path = capture::named("Photo", "jpg", m_folder);
        if (!path) {
            done(NotCaptured{sentence::photo_failed});
            return;
        }
        auto const jpeg = photo_of(*frame);
        if (jpeg && zorv_core::atomic_file::write(*path, *jpeg)) {
            done(CapturedFile{path->string()});
            return;
        }
        send_file_or(done, *path, sentence::photo_failed);  // the reserved file is still empty
    }

    void start_clip(Sender<Captured> done) override {
        join_finisher();
        bool recording;
        {
            std::lock_guard hold(m_lock);
            recording = m_clip != nullptr;
        }
        if (!m_clips || !m_pipeline || recording || started(start_wait) != true) {
            done(NotCaptured{sentence::clip_failed});
            return;
        }
        auto path = capture::named("Clip", "mov", m_folder);
        if (!path) {
            done(NotCaptured{sentence::clip_failed});
            return;
        }
        auto clip = std::make_unique<Clip>();
        clip->session = this;
        clip->path = *path;
        clip->done = std::move(done);
        if (!add_branch(*clip)) {
            send_file_or(clip->done, clip->path, sentence::clip_failed);
            return;
        }
        std::lock_guard hold(m_lock);
        m_clip = std::move(clip);
    }

    void stop_clip() override {
        join_finisher();
        end_kept_clip();
    }

private:
    // Whether the pipeline started, waiting up to `wait` for its start to end; nothing
    // while it is still starting.
    std::optional<bool> started(std::chrono::milliseconds wait) {
        if (!m_starting)
            return std::nullopt;
        std::unique_lock hold(m_starting->lock);
        m_starting->done.wait_for(hold, wait, [&] { return m_starting->started.has_value(); });
        return m_starting->started;
    }

    bool add_branch(Clip& clip) {
        std::string description = "queue ! videoconvert ! capsfilter caps=video/x-raw,format=I420 ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 ! "
                                  "h264parse ! qtmux name=mux ! filesink name=file async=false";
        GError* error = nullptr;
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        if (error)
            g_error_free(error);
        if (!bin)
            return false;
        // Sound is added when the microphone gives it; a clip without it is still a clip.
        if (m_sound) {
            GstElement* sound = gst::element_from(m_options.microphone_source);
            GstElement* chain = gst::element_from("queue ! audioconvert ! audioresample ! avenc_aac ! aacparse");
            GstElement* mux = gst_bin_get_by_name(GST_BIN(bin), "mux");
            if (sound && chain && mux) {
                gst_bin_add_many(GST_BIN(bin), sound, chain, nullptr);
                if (gst_element_link_many(sound, chain, mux, nullptr))
                    clip.sound = sound;
                else {
                    gst_bin_remove_many(GST_BIN(bin), sound, chain, nullptr);
                }
            } else {
                for (GstElement* made : {sound, chain})
                    if (made)
                        gst_object_unref(made);
            }
            if (mux)
                gst_object_unref(mux);
        }
        if (GstElement* file = gst_bin_get_by_name(GST_BIN(bin), "file")) {
            // Set as a property, never written into the description: the folder's name is
            // the caller's and may hold any character.
            g_object_set(file, "location", clip.path.c_str(), nullptr);
            GstPad* pad = gst_element_get_static_pad(file, "sink");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, count_bytes, &clip, nullptr);
            gst_object_unref(pad);
            gst_object_unref(file);
        }
        gst_bin_add(GST_BIN(m_pipeline->element), bin);
        clip.bin = bin;
        {
            std::lock_guard hold(m_pipeline->heard->lock);
            m_pipeline->heard->clip_bins.insert(GST_OBJECT(bin));
        }
        // The branch is playing before the tee feeds it, and its file takes what comes
        // without waiting to preroll: an async sink in a branch added to a playing live
        // pipeline could wait for a first buffer the muxer holds back until the live
        // microphone plays, and on a busy machine the clip then got no picture at all.
        if (!gst_element_sync_state_with_parent(bin)) {
            remove_branch(clip);
            return false;
        }
        clip.tee_pad = gst_element_request_pad_simple(m_tee, "src_%u");
        GstPad* sink = gst_element_get_static_pad(bin, "sink");
        bool const linked = clip.tee_pad && sink && gst_pad_link(clip.tee_pad, sink) == GST_PAD_LINK_OK;
        if (sink)
            gst_object_unref(sink);
        if (!linked) {
            remove_branch(clip);
            return false;
        }
        return true;
    }

    // Counts what the file gets; at the limit the clip ends by itself, off this thread.
    static GstPadProbeReturn count_bytes(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* clip = static_cast<Clip*>(data);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!buffer)
            return GST_PAD_PROBE_OK;
        auto const now = clip->written += gst_buffer_get_size(buffer);
        if (now >= clip->session->m_options.clip_limit && !clip->full.exchange(true))
            clip->session->limit_reached(clip);
        return GST_PAD_PROBE_OK;
    }

    void limit_reached(Clip* clip) {
        std::lock_guard hold(m_lock);
        if (m_clip.get() != clip || m_finisher.joinable()) {
            clip->full = false;  // not yet kept as the session's clip: the next buffer tries again
            return;
        }
        m_finisher = std::thread([this] { end_kept_clip(); });
    }

    // Ends the clip being recorded, if any: whoever takes it out of the session ends it.
    void end_kept_clip() {
        std::unique_ptr<Clip> clip;
        {
            std::lock_guard hold(m_lock);
            clip = std::move(m_clip);
        }
        if (clip)
            end_clip(std::move(clip));
    }

    // Ends the clip's branch: the end of stream goes in where the tee fed it (and into
    // the microphone), the file is finished when it has gone through, then the branch goes.
    void end_clip(std::unique_ptr<Clip> clip) {
        GstPad* sink = gst_element_get_static_pad(clip->bin, "sink");
        gst_pad_unlink(clip->tee_pad, sink);
        gst_pad_send_event(sink, gst_event_new_eos());
        gst_object_unref(sink);
        if (clip->sound)
            gst_element_send_event(clip->sound, gst_event_new_eos());
        auto heard = m_pipeline->heard;
        GstObject* bin = GST_OBJECT(clip->bin);
        heard->wait([&] { return heard->ended.count(bin) > 0 || heard->errored.count(bin) > 0; });
        remove_branch(*clip);
        {
            std::lock_guard hold(heard->lock);
            heard->ended.erase(bin);
            heard->errored.erase(bin);
            heard->clip_bins.erase(bin);
        }
        send_file_or(clip->done, clip->path, sentence::clip_failed);
    }

    void remove_branch(Clip& clip) {
        gst_element_set_state(clip.bin, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline->element), clip.bin);
        if (clip.tee_pad) {
            gst_element_release_request_pad(m_tee, clip.tee_pad);
            gst_object_unref(clip.tee_pad);
            clip.tee_pad = nullptr;
        }
    }

    void join_finisher() {
        std::thread finisher;
        {
            std::lock_guard hold(m_lock);
            finisher = std::move(m_finisher);
        }
        if (finisher.joinable())
            finisher.join();
    }

    CaptureOptions m_options;
    bool m_clips, m_sound;
    std::filesystem::path m_folder;
    std::optional<std::string> m_trouble;
    // Shared with the thread that starts it, which ends it when it is the last to hold it.
    std::shared_ptr<Pipeline> m_pipeline;
    struct Starting {
        std::mutex lock;  // guards started
        std::condition_variable done;
        std::optional<bool> started;
    };
    std::shared_ptr<Starting> m_starting;
    GstElement* m_tee = nullptr;
    std::shared_ptr<gst::NewestFrame> m_frames;
    std::mutex m_lock;  // the clip, between the UI thread, the finisher and the file's probe
    std::unique_ptr<Clip> m_clip;
    std::thread m_finisher;
};

class SoundRecording final : public zorv_ui::capture::MicrophoneFeed {
public:
    SoundRecording(CaptureOptions const& options, std::filesystem::path folder)
        : m_options(options), m_folder(std::move(folder)) {}

    void start(Sender<Captured> done) override {
        m_current.reset();  // a recording still going is let go without a result
        if (!gst::started()) {
            done(NotCaptured{sentence::no_microphone});
            return;
        }
        // The default source opens the system's default input; without any there is nothing
        // it could record, which is not the same as a microphone another app holds.
        if (m_options.microphone_source == default_microphone && !has_sound_input()) {
            done(NotCaptured{sentence::no_microphone});
            return;
        }
        GstElement* source = gst::element_from(m_options.microphone_source);
        if (!source) {
            done(NotCaptured{sentence::no_microphone});
            return;
        }
        auto path = capture::named("Recording", "m4a", m_folder);
        if (!path) {
            gst_object_unref(source);
            done(NotCaptured{sentence::sound_failed});
            return;
        }
        GstElement* rest = gst::element_from(
            "audioconvert ! audioresample ! audio/x-raw,rate=44100,channels=1 ! level name=meter interval=50000000 post-messages=true ! "
            "avenc_aac ! aacparse ! mp4mux ! filesink name=file");
        GstElement* file = rest ? gst_bin_get_by_name(GST_BIN(rest), "file") : nullptr;
        if (GstElement* meter = rest ? gst_bin_get_by_name(GST_BIN(rest), "meter") : nullptr) {
            GstPad* pad = gst_element_get_static_pad(meter, "src");
            auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(m_options.recording_limit).count();
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, end_at_limit, new Length{static_cast<std::uint64_t>(limit)},
                              [](gpointer data) { delete static_cast<Length*>(data); });
            gst_object_unref(pad);
            gst_object_unref(meter);
        }
        if (!file) {
            for (GstElement* made : {source, rest})
                if (made)
                    gst_object_unref(made);
            done(NotCaptured{sentence::sound_failed});
            return;
        }
        g_object_set(file, "location", path->c_str(), nullptr);
        gst_object_unref(file);
        auto recording = std::make_unique<Recording>(gst_pipeline_new("microphone"));
        gst_bin_add_many(GST_BIN(recording->pipeline.element), source, rest, nullptr);
        recording->path = *path;
        recording->done = std::move(done);
        recording->began = std::chrono::steady_clock::now();
        if (!gst_element_link(source, rest) || !recording->pipeline.start()) {
            // The file sink may have made the file before the source refused: it goes.
            gst_element_set_state(recording->pipeline.element, GST_STATE_NULL);
            std::error_code ec;
            std::filesystem::remove(recording->path, ec);
            recording->done(NotCaptured{sentence::microphone_busy});
            return;
        }
        m_ended = false;
        m_current = std::move(recording);
    }

    void stop() override { finish(); }

    float level() override {
        if (!m_current)
            return 0;
        auto& heard = *m_current->pipeline.heard;
        bool stopped;
        std::optional<double> power;
        {
            std::lock_guard hold(heard.lock);
            stopped = heard.failed || heard.pipeline_ended;
            power = heard.level;
        }
        if (stopped || std::chrono::steady_clock::now() - m_current->began >= m_options.recording_limit) {
            finish();
            return 0;
        }
        return power ? zorv_ui::capture::level_of_power(static_cast<float>(*power)) : 0;
    }

    std::optional<std::string> trouble() override { return std::nullopt; }

private:
    // The sound heard so far, and whether the file has had its end.
    struct Length {
        std::uint64_t limit, heard = 0;
        bool ended = false;
    };

    // The recording ends by itself at its limit, whether or not anything reads its level:
    // sound heard after the limit goes no further, and the end of stream finishes the file
    // (the next reading or stop then reports it).
    static GstPadProbeReturn end_at_limit(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
        auto& length = *static_cast<Length*>(data);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!buffer || length.ended)
            return GST_PAD_PROBE_OK;  // after the end the stream refuses it itself
        if (length.heard > length.limit) {
            length.ended = true;
            gst_pad_push_event(pad, gst_event_new_eos());
            return GST_PAD_PROBE_DROP;
        }
        if (GST_BUFFER_DURATION_IS_VALID(buffer))
            length.heard += GST_BUFFER_DURATION(buffer);
        return GST_PAD_PROBE_OK;
    }

    struct Recording {
        Pipeline pipeline;
        std::filesystem::path path;
        Sender<Captured> done;
        std::chrono::steady_clock::time_point began;
        explicit Recording(GstElement* made) : pipeline(made) {}
    };

    void finish() {
        auto recording = std::move(m_current);
        if (!recording)
            return;
        auto& heard = *recording->pipeline.heard;
        gst_element_send_event(recording->pipeline.element, gst_event_new_eos());
        heard.wait([&] { return heard.pipeline_ended || heard.failed; });
        gst_element_set_state(recording->pipeline.element, GST_STATE_NULL);
        if (std::exchange(m_ended, true))
            return;
        send_file_or(recording->done, recording->path, sentence::sound_failed);
    }

    CaptureOptions m_options;
    std::filesystem::path m_folder;
    std::unique_ptr<Recording> m_current;
    bool m_ended = false;
};

class GstCapture final : public capture::Capture {
public:
    explicit GstCapture(CaptureOptions options) : m_options(std::move(options)) {
        if (m_options.portal.value_or(camera_portal::sandboxed()))
            m_portal = std::make_unique<camera_portal::Portal>();
    }

    // Outside a sandbox the system lets the program open its devices; inside one the camera
    // is allowed once the portal said so in this run (the portal keeps the person's answer
    // and gives it again without asking).
    capture::Access access(capture::Device device) override {
        if (device == capture::Device::Microphone || !m_portal)
            return capture::Access::Allowed;
        if (!m_camera_answer)
            return capture::Access::NotYetAsked;
        return *m_camera_answer ? capture::Access::Allowed : capture::Access::Refused;
    }

    void request(capture::Device device, std::function<void(bool)> done) override {
        if (device == capture::Device::Microphone || !m_portal) {
            done(true);
            return;
        }
        m_portal->access([this, alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](bool allowed) {
            if (!alive.expired())
                m_camera_answer = allowed;
            done(allowed);
        });
    }

    std::shared_ptr<zorv_ui::capture::CameraFeed> camera(bool clip, bool sound, std::filesystem::path const& folder) override {
        auto session = std::make_shared<CameraSession>(m_options, clip, clip && sound, folder);
        if (m_portal && m_options.camera_source.empty() && m_portal->camera_present() == true && m_camera_answer != true)
            session->open({}, sentence::camera_busy);  // a camera the person has not allowed
        else
            session->open(camera_source());
        return session;
    }
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone(std::filesystem::path const& folder) override {
        return std::make_shared<SoundRecording>(m_options, folder);
    }

private:
    // The source the options name; else the portal's PipeWire remote in a sandbox, or the
    // first V4L2 camera; empty when there is none.
    std::string camera_source() {
        if (!m_options.camera_source.empty())
            return m_options.camera_source;
        if (!m_portal)
            return first_camera();
        if (m_portal->camera_present() != true || m_camera_answer != true)
            return {};
        int const fd = m_portal->open_remote();
        return fd < 0 ? std::string() : "pipewiresrc fd=" + std::to_string(fd);
    }

    CaptureOptions m_options;
    std::unique_ptr<camera_portal::Portal> m_portal;
    std::optional<bool> m_camera_answer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

std::shared_ptr<capture::Capture> gst_capture(CaptureOptions options) { return std::make_shared<GstCapture>(std::move(options)); }

}
