/*
 * Decides when presence beats, pointer positions and app messages may go out, but sends nothing,
 * sleeps nowhere and takes no lock: the caller gives the instants and guards the calls. The
 * sharing calls keep the newest value or move a due time, and tick collects what has come due,
 * forgets silent people and works out the next wait. A caller asleep on an older wait has to tick
 * again when a due time moves forward.
 */
#include "host/live/pace.h"

#include <algorithm>

namespace zorv_host::live {

bool Pointing::operator==(Pointing const& other) const {
    if (app != other.app || canvas != other.canvas)
        return false;
    if (!point || !other.point)
        return !point && !other.point;
    return point->first == other.point->first && point->second == other.point->second;
}

std::string rate_warning() {
    return "send went past " + std::to_string(static_cast<int>(channel_rate)) +
           " messages a second, so the ones beyond it were dropped: send the latest state at most that often, or keep it in a table";
}

// Tokens flow back with time, up to a full 30: an empty allowance has 3 again after 0.1 s, and
// each message takes one. An instant earlier than the last counts as no time passed, so tokens are
// not lost to it.
Taken take(Allowance& allowance, Instant now) {
    auto const elapsed = now > allowance.last ? std::chrono::duration<double>(now - allowance.last).count() : 0.0;
    allowance.tokens = std::min(channel_rate, allowance.tokens + channel_rate * elapsed);
    allowance.last = now;
    if (allowance.tokens >= 1.0) {
        allowance.tokens -= 1.0;
        return {true, std::nullopt};
    }
    if (!allowance.warned_at || now - *allowance.warned_at >= std::chrono::seconds(1)) {
        allowance.warned_at = now;
        return {false, rate_warning()};
    }
    return {false, std::nullopt};
}

bool Pace::look_at(std::optional<std::string> app, Instant now) {
    if (m_looking && *m_looking == app)
        return false;
    m_looking = std::move(app);
    m_beat_due = now;
    return true;
}

bool Pace::stop_looking() {
    bool const was = m_looking.has_value();
    m_looking.reset();
    m_beat_due.reset();
    return was;
}

void Pace::beat_now(Instant now) {
    if (m_looking)
        m_beat_due = now;
}

void Pace::share_presence(std::string const& app, zorv_core::json::Value state, Instant now) {
    m_presence[app] = std::move(state);
    if (!m_looking || *m_looking != std::optional<std::string>(app))
        return;
    // With a beat sent at 1000 ms, a state shared at 1020 ms is due at 1050 ms and one shared at
    // 1200 ms at once. A beat already due sooner keeps its time.
    auto earliest = now;
    if (m_beat_at && *m_beat_at + presence_gap > earliest)
        earliest = *m_beat_at + presence_gap;
    if (!m_beat_due || *m_beat_due > earliest)
        m_beat_due = earliest;
}

zorv_core::json::Value Pace::presence_of(std::optional<std::string> const& app) const {
    if (!app)
        return nullptr;
    auto const found = m_presence.find(*app);
    return found == m_presence.end() ? zorv_core::json::Value(nullptr) : found->second;
}

std::optional<Pointing> Pace::share_pointer(Pointing pointing, Instant now) {
    if (!m_looking || *m_looking != std::optional<std::string>(pointing.app))
        return std::nullopt;
    auto const& newest = m_pending ? m_pending : m_last;
    if (newest && *newest == pointing)
        return std::nullopt;
    // After a send at 0 ms, moves at 50 and 120 ms both wait, the second replacing the first, and
    // a tick at 200 ms sends it.
    if (m_last && now < m_sent_at + pointer_gap) {
        m_pending = std::move(pointing);
        return std::nullopt;
    }
    m_pending.reset();
    m_last = pointing;
    m_sent_at = now;
    return pointing;
}

Taken Pace::send_live(std::string const& app, Instant now) {
    auto [found, made] = m_allowances.try_emplace(app);
    if (made)
        found->second.last = now;
    return take(found->second, now);
}

Tick Pace::tick(Instant now) {
    Tick tick;
    for (auto it = m_seen.begin(); it != m_seen.end();) {
        auto const age = now > it->second.at ? now - it->second.at : Instant::duration::zero();
        if (age >= expiry) {
            tick.left.push_back(it->first);
            it = m_seen.erase(it);
        } else {
            ++it;
        }
    }
    if (m_beat_due && m_looking && now >= *m_beat_due) {
        tick.beat = *m_looking;
        // Counted from now, not from the missed due time, so a late tick sends one beat and not
        // several.
        m_beat_due = now + beat_interval;
        m_beat_at = now;
    }
    if (m_last && m_pending && now >= m_sent_at + pointer_gap) {
        m_last = std::exchange(m_pending, std::nullopt);
        m_sent_at = now;
        tick.pointer = m_last;
    }
    // Read after the steps above have moved the due times. Expiry adds none of its own; the 1 s
    // cap brings the caller back to look for silent people.
    std::optional<Instant> due = m_beat_due;
    if (m_last && m_pending) {
        auto const pointer_due = m_sent_at + pointer_gap;
        due = due ? std::min(*due, pointer_due) : pointer_due;
    }
    if (due) {
        auto const left = *due > now ? std::chrono::duration_cast<milliseconds>(*due - now) : milliseconds(0);
        tick.wait = std::min(left, longest_wait);
    }
    return tick;
}

}
