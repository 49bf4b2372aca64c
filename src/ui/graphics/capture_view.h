// capture_view: the state behind a Camera or Microphone node. It knows whether the
// person turned the device on for the app, holds the live camera feed or the microphone
// recording, takes photos, clips and recordings, and hands each result to the app as
// onCapture (the file's path) or onRefuse (a sentence). It touches the devices only
// through the Devices and feed interfaces; every answer arrives on the UI thread through
// the poster it was made with, tied to the request it answers, so a late answer never
// changes a newer request's state.
#pragma once

#include "ui/media/media.h"

#include "gui/clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::graphics::capture {

using zorv_ui::capture::Access;
using zorv_ui::capture::Captured;
using zorv_ui::capture::Device;

struct CaptureProps {
    std::optional<float> width, height;
    bool on_capture = false, on_refuse = false;
    bool video = false;
    std::optional<std::string> radius;
    bool operator==(CaptureProps const&) const = default;
};

enum class Stage : std::uint8_t { Off, Asking, On, Refused };

enum class Report : std::uint8_t { Capture, Refuse };

class CaptureView {
public:
    using Sink = std::function<void(Report, std::string)>;
    // Runs the function on the UI thread; may be called from any thread.
    using Post = std::function<void(std::function<void()>)>;
    // Asks the person (and the system) for a device; the answer comes on the sender.
    using Ask = std::function<void(Device, Sender<Access>)>;
    using Clock = std::function<gui::Instant()>;

    CaptureView(bool microphone, CaptureProps props, std::shared_ptr<zorv_ui::capture::Devices> devices, bool on_screen, Sink sink,
                Post post, Ask ask, Clock clock);
    ~CaptureView();
    CaptureView(CaptureView const&) = delete;
    CaptureView& operator=(CaptureView const&) = delete;

    void reshape(CaptureProps props);
    void set_on_screen(bool on);
    void turn_off();
    void refused(std::string sentence);
    void turn_on();  // the turn-on button
    void ask_for(Device kind);
    void shutter();  // the camera's shutter button
    void record();   // the microphone's record button
    // Once a frame before drawing: access withdrawn turns the view off; a feed's trouble
    // refuses.
    void settle();

    Stage stage() const { return m_stage; }
    std::optional<std::string> const& refusal() const { return m_refusal; }
    std::optional<gui::Instant> recording_since() const { return m_recording_since; }
    std::optional<gui::Instant> shutter_at() const { return m_shutter_at; }
    std::shared_ptr<zorv_ui::capture::CameraFeed> const& camera() const { return m_camera; }
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> const& microphone() const { return m_microphone; }
    CaptureProps const& props() const { return m_props; }
    bool is_microphone() const { return m_is_microphone; }
    bool has_devices() const { return m_devices != nullptr; }
    std::size_t awaited() const { return m_awaited.size(); }

private:
    struct Awaited {
        std::uint64_t ticket = 0;
        std::shared_ptr<zorv_ui::capture::MicrophoneFeed> feed;  // the recording's own feed
    };
    Device kind() const { return m_is_microphone ? Device::Microphone : Device::Camera; }
    void open_camera();
    void stop_recording();
    Sender<Captured> await_capture(std::shared_ptr<zorv_ui::capture::MicrophoneFeed> feed, bool recording);
    void answered(Device asked, std::uint64_t ticket, std::optional<Access> access);
    void captured(std::uint64_t ticket, std::optional<Captured> result);
    void tell(Report report, std::string text);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Awaited> m_awaited;
    std::optional<gui::Instant> m_recording_since;
    std::optional<std::uint64_t> m_recording;  // the ticket of the recording under way
    std::optional<gui::Instant> m_shutter_at;
    std::uint64_t m_asking = 0;  // the ticket of the request awaited; 0 for none
    std::uint64_t m_next_ticket = 1;
    Stage m_stage = Stage::Off;
    std::optional<std::string> m_refusal;
    std::shared_ptr<zorv_ui::capture::Devices> m_devices;
    std::shared_ptr<zorv_ui::capture::CameraFeed> m_camera;
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> m_microphone;
    CaptureProps m_props;
    bool m_is_microphone = false;
    bool m_on_screen = true;
    Sink m_sink;
    Post m_post;
    Ask m_ask;
    Clock m_clock;
};

// 0:07, 12:34, 1:00:00 for the whole seconds between the instants.
std::string elapsed_text(std::optional<gui::Instant> since, gui::Instant now);

}
