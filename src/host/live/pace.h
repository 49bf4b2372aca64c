// pace: the timekeeping of a space's live layer, on instants the caller gives, so that it
// runs the same on the monotonic clock and on a test's clock.
//
// While the person looks at the space a presence beat goes out every 5 s; a changed
// presence state brings the beat forward, but never sooner than 50 ms after the last
// one. People not heard for 15 s are forgotten. Pointer messages are at least 200 ms
// apart and only the newest position waits. An app's channel messages are held to 30 a
// second with room for a burst of 30, with a warning at most once a second. The pace
// thread waits at most 1 s between ticks.
#pragma once

#include "core/host.h"
#include "core/json.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_host::live {

using Instant = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

inline constexpr milliseconds beat_interval{5000};
inline constexpr milliseconds expiry{15000};
inline constexpr milliseconds pointer_gap{200};
inline constexpr milliseconds presence_gap{50};
inline constexpr milliseconds longest_wait{1000};
inline constexpr double channel_rate = 30.0;

// This computer's pointer over one canvas of an app; a point is absent when the pointer
// left the canvas. Equal when app and canvas are, and both points are absent or equal.
struct Pointing {
    std::optional<std::pair<double, double>> point;
    std::string app;
    std::string canvas;
    bool operator==(Pointing const& other) const;
};

// Not looking; looking at the space with no app (an empty optional inside); or at one app.
using Looking = std::optional<std::optional<std::string>>;

struct Seen {
    std::optional<std::string> app;
    zorv_core::json::Value state;
    Instant at;
    zorv_core::host::Member member;  // as the person's messages name them
};

struct Allowance {
    double tokens = channel_rate;
    Instant last;
    std::optional<Instant> warned_at;
};

struct Taken {
    bool allowed = false;
    std::optional<std::string> warning;  // when refused with a warning
};
Taken take(Allowance& allowance, Instant now);
std::string rate_warning();

// What a tick asks the pace thread to do.
struct Tick {
    std::vector<std::string> left;                 // member ids forgotten, in id order
    std::optional<std::optional<std::string>> beat;  // a beat to send, for this app (or none)
    std::optional<Pointing> pointer;               // a waiting pointer now due
    milliseconds wait{longest_wait};               // until the next tick
};

class Pace {
public:
    // Whether anything changed (so that a beat goes out at once).
    bool look_at(std::optional<std::string> app, Instant now);
    // Whether the person was looking (and the others are to hear they are gone).
    bool stop_looking();
    Looking const& looking() const { return m_looking; }
    std::optional<Instant> beat_due() const { return m_beat_due; }
    // A beat is due at once (a join, news from the cloud), when the person looks.
    void beat_now(Instant now);

    // Keeps the app's state; when the person looks at that app the beat comes forward.
    void share_presence(std::string const& app, zorv_core::json::Value state, Instant now);
    zorv_core::json::Value presence_of(std::optional<std::string> const& app) const;

    // The pointing to send now, if any; a later one waits as the newest pending.
    std::optional<Pointing> share_pointer(Pointing pointing, Instant now);

    void heard(std::string const& member, Seen seen) { m_seen[member] = std::move(seen); }
    void forget(std::string const& member) { m_seen.erase(member); }
    std::map<std::string, Seen> const& seen() const { return m_seen; }

    Taken send_live(std::string const& app, Instant now);

    Tick tick(Instant now);

private:
    Looking m_looking;
    std::optional<Instant> m_beat_due;
    std::optional<Instant> m_beat_at;
    std::map<std::string, zorv_core::json::Value> m_presence;
    std::map<std::string, Seen> m_seen;
    std::optional<Pointing> m_pending;
    std::optional<Pointing> m_last;
    Instant m_sent_at{};
    std::map<std::string, Allowance> m_allowances;
};

}
