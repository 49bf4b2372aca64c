// clock: monotonic instants and durations in nanoseconds. The application reads "now"
// from one clock source: the steady clock in the real host, a FixedClock that only the
// test moves in the headless host.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>

namespace gui {

struct Duration {
    std::int64_t nanos = 0;
    auto operator<=>(Duration const&) const = default;
    static constexpr Duration ms(std::int64_t v) { return {v * 1'000'000}; }
    static constexpr Duration seconds(double v) { return {static_cast<std::int64_t>(v * 1e9)}; }
    double in_seconds() const { return nanos / 1e9; }
    Duration operator+(Duration o) const { return {nanos + o.nanos}; }
};

struct Instant {
    std::int64_t nanos = 0;
    auto operator<=>(Instant const&) const = default;
    Instant operator+(Duration d) const { return {nanos + d.nanos}; }
    Duration operator-(Instant o) const { return {nanos - o.nanos}; }
    double in_seconds() const { return nanos / 1e9; }
};

using ClockSource = std::function<Instant()>;

inline ClockSource steady_clock() {
    return [] {
        auto t = std::chrono::steady_clock::now().time_since_epoch();
        return Instant{std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()};
    };
}

// A clock that stands still until advanced.
class FixedClock {
public:
    Instant now() const { return m_now; }
    void advance(Duration by) { m_now = m_now + by; }
    ClockSource source() const {
        return [this] { return m_now; };
    }

private:
    Instant m_now{1'000'000'000};
};

}
