// media_player: the state behind one audio or video node: it opens the node's file through
// the Media service, plays, pauses, loops, scrubs, and tells the app onPlay, onPause,
// onEnded and onTime with the playback's time. Driven by explicit calls: the drawing
// calls tick() once a frame while wanted, the end notice arrives as ended().
#pragma once

#include "ui/media/media.h"

#include "core/json.h"

#include "gui/geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::graphics::media {

struct MediaShape {
    std::optional<double> start_at;
    std::optional<std::string> file;  // the path to play
    bool on_play = false, on_pause = false, on_ended = false, on_time = false;
    bool loop = false, muted = false;
    std::optional<bool> playing;
    bool operator==(MediaShape const&) const = default;
};

enum class Event { Play, Pause, Ended, Time };

// {"time", "duration"} in that order, the duration null while unknown.
zorv_core::json::Value time_report(double time, std::optional<double> duration);
// 3:07, 59:59, 1:00:00; negatives, NaN and infinities count as 0.
std::string time_text(double seconds);

class Player {
public:
    using Report = std::function<void(Event, zorv_core::json::Value)>;

    Player(MediaShape shape, std::shared_ptr<zorv_ui::media::Media> media, Report report,
           zorv_ui::Sender<zorv_ui::media::Ended> ended);

    void reshape(MediaShape shape);
    void stop();
    void open();
    void set_playing(bool play);
    // The track's groove in window px, written by the drawing each frame.
    void set_track(gui::Bounds track) { m_track = track; }
    void scrub_to(float x);
    void finish_scrub();
    void tick();
    void ended();
    // Whether the next frame should run tick().
    bool wants_tick();

    MediaShape const& shape() const { return m_shape; }
    bool playing() const { return m_playing; }
    bool scrubbing() const { return m_scrub.has_value(); }
    std::optional<float> scrub_fraction() const { return m_scrub ? std::optional<float>(m_scrub->fraction) : std::nullopt; }
    zorv_ui::media::Playback* playback() const { return m_playback.get(); }

private:
    struct Scrub {
        float fraction = 0;
        bool resume = false;
    };
    void tell(Event event, double time, std::optional<double> duration);
    zorv_ui::media::PlaybackState state() const;

    MediaShape m_shape;
    std::shared_ptr<zorv_ui::media::Media> m_media;
    Report m_report;
    zorv_ui::Sender<zorv_ui::media::Ended> m_ended;
    std::shared_ptr<zorv_ui::media::Playback> m_playback;
    bool m_playing = false;
    std::optional<double> m_last_time;
    std::optional<Scrub> m_scrub;
    gui::Bounds m_track;
};

}
