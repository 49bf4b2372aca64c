// updating: the updater's states as the window follows them, and the driver that turns
// each report of the update machinery into the next state and an answer.
//
// A found update is downloaded at once without asking; the person is asked only to
// restart. Checking and UpToDate appear only for checks the person asked for.
#pragma once

#include "core/version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zorv_mac::updating {

using zorv_core::version::Version;

struct Unavailable {  // this copy cannot update itself
    bool operator==(Unavailable const&) const = default;
};
struct Idle {
    bool operator==(Idle const&) const = default;
};
struct Checking {  // a check the person asked for
    bool operator==(Checking const&) const = default;
};
struct UpToDate {  // the person's check found nothing
    bool operator==(UpToDate const&) const = default;
};
struct Getting {  // downloading or unpacking
    Version version;
    std::optional<std::uint8_t> percent;  // 0..100
    bool operator==(Getting const&) const = default;
};
struct Ready {  // waits for the person to restart
    std::string notes;
    Version version;
    bool operator==(Ready const&) const = default;
};
struct Installing {  // the program quits and starts again
    Version version;
    bool operator==(Installing const&) const = default;
};
struct Failed {  // the person's check or the update failed
    bool operator==(Failed const&) const = default;
};

using Updating = std::variant<Unavailable, Idle, Checking, UpToDate, Getting, Ready, Installing, Failed>;

namespace event {
struct CheckAsked {};
struct Found {
    std::string notes;
    std::optional<Version> version;  // none: the item's version could not be read
    bool information_only = false;
    int stage = 0;  // 0 found, 1 already downloaded, 2 installing
};
struct NotFound {};
struct Failed {};
struct DownloadStarted {};
struct Expected {
    std::uint64_t bytes = 0;
};
struct Received {
    std::uint64_t bytes = 0;
};
struct Extracting {};
struct Ready {};
struct Installing {};
struct Dismissed {};
}

using Event = std::variant<event::CheckAsked, event::Found, event::NotFound, event::Failed, event::DownloadStarted,
                           event::Expected, event::Received, event::Extracting, event::Ready, event::Installing,
                           event::Dismissed>;

enum class Answer { Install, Dismiss, Wait };

class Driver {
public:
    // The next state for `event`, and the answer for events whose report takes one.
    std::optional<Answer> heard(Event const& event);

    Updating const& state() const { return m_state; }
    bool is_asked() const { return m_asked; }
    std::optional<std::pair<Version, std::string>> const& offered() const { return m_offered; }

private:
    std::optional<std::uint8_t> percent() const;

    std::optional<std::pair<Version, std::string>> m_offered;  // found, not yet dismissed or failed
    Updating m_state{Idle{}};
    std::uint64_t m_expected = 0;  // announced bytes, 0 when unknown
    std::uint64_t m_received = 0;  // saturates
    bool m_asked = false;          // the person asked for the check under way
};

}
