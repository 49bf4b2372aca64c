/*
 * Drives one playback from a MediaShape and reports what happens through tell. m_playing holds the
 * intended state, while the playback's own state can differ during a scrub, at the end or after a
 * stop of its own. tick reconciles the two and reports time, and ended handles the end of the
 * medium. A scrub pauses the playback directly and keeps m_playing, so finish_scrub can resume it.
 */
#include "ui/graphics/media_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorv_ui::graphics::media {

namespace json = zorv_core::json;
using zorv_ui::media::PlaybackState;

json::Value time_report(double time, std::optional<double> duration) {
    json::Object o;
    o.add("time", json::Value(time)).add("duration", duration ? json::Value(*duration) : json::Value(nullptr));
    return json::Value(std::move(o));
}

std::string time_text(double seconds) {
    // NaN, infinite and negative times show as 0:00; 75.9 gives 1:15 and 3600 gives 1:00:00.
    double const whole = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
    // A day of hours is far past any medium; the cap keeps the cast defined.
    auto const s = static_cast<long long>(std::min(whole, 1e15));
    char buffer[64];
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buffer;
}

Player::Player(MediaShape shape, std::shared_ptr<zorv_ui::media::Media> media, Report report,
               zorv_ui::Sender<zorv_ui::media::Ended> ended)
    : m_shape(std::move(shape)), m_media(std::move(media)), m_report(std::move(report)), m_ended(std::move(ended)) {
    open();
}

PlaybackState Player::state() const { return m_playback ? m_playback->state() : PlaybackState{}; }

void Player::stop() {
    // The member is emptied before the pause, and no Pause event is told.
    if (auto playback = std::exchange(m_playback, nullptr))
        playback->pause();
}

void Player::open() {
    stop();
    m_playing = false;
    m_last_time.reset();
    m_scrub.reset();
    if (!m_media || !m_shape.file)
        return;
    m_playback = m_media->open(*m_shape.file, m_ended);
    if (!m_playback)
        return;
    // Muting and seeking come before play, so playback starts with the right sound and position.
    m_playback->set_muted(m_shape.muted);
    if (m_shape.start_at && std::isfinite(*m_shape.start_at) && *m_shape.start_at > 0)
        m_playback->seek(*m_shape.start_at);
    if (m_shape.playing == true)
        set_playing(true);
}

void Player::reshape(MediaShape shape) {
    auto const old_file = m_shape.file;
    bool const old_muted = m_shape.muted;
    auto const old_playing = m_shape.playing;
    m_shape = std::move(shape);
    if (m_shape.file != old_file) {
        open();
        return;
    }
    if (m_playback && m_shape.muted != old_muted)
        m_playback->set_muted(m_shape.muted);
    // Acts on a change in the shape, not on its value: if the user pauses and the same playing =
    // true arrives again, the pause stands.
    if (m_shape.playing && (!old_playing || *old_playing != *m_shape.playing))
        set_playing(*m_shape.playing);
}

void Player::set_playing(bool play) {
    if (!m_playback)
        return;
    auto const s = m_playback->state();
    // A repeated request neither touches the playback nor reports twice.
    if (play == m_playing)
        return;
    if (play) {
        if (s.failed)
            return;
        // Play at the end starts over: with a duration of 10, a time of 9.96 seeks to 0.
        if (s.duration && s.time >= *s.duration - 0.05)
            m_playback->seek(0);
        m_playback->play();
    } else {
        m_playback->pause();
    }
    m_playing = play;
    // Read again, because the seek or play may have changed the time.
    auto const after = m_playback->state();
    tell(play ? Event::Play : Event::Pause, after.time, after.duration);
}

void Player::ended() {
    // An end that arrives while paused is ignored. A loop restarts without any report and keeps
    // m_playing set.
    if (!m_playing)
        return;
    if (m_shape.loop) {
        if (m_playback) {
            m_playback->seek(0);
            m_playback->play();
        }
        return;
    }
    m_playing = false;
    auto const s = state();
    tell(Event::Ended, s.duration ? *s.duration : s.time, s.duration);
}

void Player::tick() {
    auto const s = state();
    if (m_playing && !s.playing && !m_scrub) {
        // Near the end m_playing stays set, because ended needs it to loop or to report; a stop
        // elsewhere is told as a pause.
        bool const at_end = s.duration && s.time >= *s.duration - 0.05;
        if (!at_end) {
            m_playing = false;
            tell(Event::Pause, s.time, s.duration);
        }
    }
    // During a scrub the pointer's place is reported, whatever time the playback gives: a fraction
    // of 0.25 of 80 s is 20.
    double const shown = m_scrub && s.duration ? *s.duration * m_scrub->fraction : s.time;
    if ((m_scrub || m_playing) && m_last_time != shown) {
        m_last_time = shown;
        tell(Event::Time, shown, s.duration);
    }
}

bool Player::wants_tick() {
    if (m_playing || m_scrub)
        return true;
    if (!m_playback)
        return false;
    auto const s = m_playback->state();
    // Keeps ticks coming while the duration is still unknown, unless loading failed.
    return !s.duration && !s.failed;
}

void Player::scrub_to(float x) {
    if (!m_playback)
        return;
    auto const s = m_playback->state();
    if (!s.duration)
        return;
    // With the track's left at 100 and a width of 200, x = 150 gives 0.25. The minimum width of 1
    // avoids dividing by zero.
    float const fraction = std::clamp((x - m_track.left()) / std::max(m_track.size.width, 1.0f), 0.0f, 1.0f);
    // Later moves of the same scrub keep the choice made by the first.
    bool resume = m_scrub ? m_scrub->resume : m_playing;
    if (!m_scrub && m_playing)
        m_playback->pause();
    m_scrub = Scrub{fraction, resume};
    m_playback->seek(*s.duration * fraction);
}

void Player::finish_scrub() {
    if (!m_scrub)
        return;
    // Reports the final position while m_scrub is still set; after the reset, tick would take the
    // scrub's own pause for a real one.
    tick();
    bool const resume = m_scrub->resume;
    m_scrub.reset();
    if (resume && m_playback)
        m_playback->play();
}

void Player::tell(Event event, double time, std::optional<double> duration) {
    bool const wanted = event == Event::Play    ? m_shape.on_play
                        : event == Event::Pause ? m_shape.on_pause
                        : event == Event::Ended ? m_shape.on_ended
                                                : m_shape.on_time;
    if (wanted && m_report)
        m_report(event, time_report(time, duration));
}

}
