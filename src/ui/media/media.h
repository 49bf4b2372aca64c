// media: the interfaces through which the UI layer plays audio and video and captures
// photos, clips and sound for apps. The UI layer never touches the platform's media
// frameworks; the application layer implements these (GStreamer pipelines on Linux), and
// the window shell hands a Media and a Devices to each app view, which passes them to the
// media player and the capture view, the only callers.
//
// Media may be called from any thread. Everything else is called on the UI thread;
// answers (ended notices, device answers, captures) may come from other threads and
// cross over through the senders.
#pragma once

#include "gui/display_list.h"
#include "gui/forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zorv_ui {

// The sending side of a channel: callable from any thread. The receiver chooses where a
// message lands (usually posted onto the UI thread); once it is gone, sending does nothing.
template<class T>
using Sender = std::function<void(T)>;

namespace media {

struct Ended {};

struct PlaybackState {
    std::optional<double> duration;  // seconds; only when ready and finite
    double time = 0;                 // seconds; never negative, 0 when not a finite number
    std::optional<std::pair<float, float>> size;  // pixels; only when both are above 0
    bool playing = false;
    bool failed = false;
    bool operator==(PlaybackState const&) const = default;
};

class Playback {
public:
    virtual ~Playback();
    virtual void play() = 0;
    virtual void pause() = 0;
    // A time that is not finite is ignored; before the medium is ready it is remembered and
    // applied by the first state() that sees it ready.
    virtual void seek(double seconds) = 0;
    virtual void set_muted(bool muted) = 0;
    virtual PlaybackState state() = 0;
    // The newest video frame filling its box; none without a frame (always for sound).
    virtual std::optional<gui::Element> picture(gui::ObjectFit fit) = 0;
};

class Media {
public:
    virtual ~Media();
    // One Ended is sent each time the medium plays to its end. A medium that cannot be
    // opened in the calling context gives a playback that does nothing and reports failed.
    virtual std::shared_ptr<Playback> open(std::string const& path, Sender<Ended> ended) = 0;
};

// A shared handle is itself a Media: open() forwards to the one it holds.
class SharedMedia final : public Media {
public:
    explicit SharedMedia(std::shared_ptr<Media> inner) : m_inner(std::move(inner)) {}
    std::shared_ptr<Playback> open(std::string const& path, Sender<Ended> ended) override {
        return m_inner->open(path, std::move(ended));
    }

private:
    std::shared_ptr<Media> m_inner;
};

}

namespace capture {

enum class Device : std::uint8_t { Camera, Microphone };

// Allowed, or refused with a sentence for the person.
struct Access {
    std::optional<std::string> refusal;
    bool allowed() const { return !refusal; }
};

// The outcome of one capture: the file written (a JPEG photo, a clip, an M4A recording),
// or a sentence for the person saying why nothing was captured.
struct CapturedFile {
    std::string path;
};
struct NotCaptured {
    std::string sentence;  // "The photo could not be taken."
};
using Captured = std::variant<CapturedFile, NotCaptured>;

// A running camera; it stops when the last handle is dropped.
class CameraFeed {
public:
    virtual ~CameraFeed();
    virtual std::optional<gui::Element> picture(gui::ObjectFit fit) = 0;
    virtual std::optional<std::string> trouble() = 0;
    virtual void take_photo(Sender<Captured> done) = 0;
    // The clip's one Captured is sent after stop_clip().
    virtual void start_clip(Sender<Captured> done) = 0;
    virtual void stop_clip() = 0;
};

class MicrophoneFeed {
public:
    virtual ~MicrophoneFeed();
    // When the recording cannot start, a sentence is sent at once.
    virtual void start(Sender<Captured> done) = 0;
    virtual void stop() = 0;
    // Loudness 0..1 (see level_of_power); 0 when not recording. A recorder that stopped by
    // itself ends the recording as stop() does and gives 0.
    virtual float level() = 0;
    virtual std::optional<std::string> trouble() = 0;
};

// One per running app.
class Devices {
public:
    virtual ~Devices();
    // The person allowed the device for this app and the system lets the program use it.
    virtual bool allowed(Device device) = 0;
    // Asks the person (and the system when needed); later sends exactly one Access.
    virtual void ask(Device device, Sender<Access> answer, gui::Window& window, gui::App& app) = 0;
    // Clips record sound only when asked and the microphone is also allowed for the app.
    virtual std::shared_ptr<CameraFeed> camera(bool with_sound) = 0;
    virtual std::shared_ptr<MicrophoneFeed> microphone() = 0;
};

// The level a recorder reports for an average power in decibels: (dB + 50) / 50, in 0..1.
float level_of_power(float decibels);

}

}
