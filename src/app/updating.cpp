/*
 * A state machine that turns the updater's events into the state to show. heard() takes one event,
 * updates m_state and returns an answer for the events that need one. m_asked remembers that the
 * person asked for the check, which decides whether a failure is shown; m_offered keeps the
 * version and notes found, for the later steps that no longer carry them.
 */
#include "app/updating.h"

#include "core/overloaded.h"

#include <algorithm>
#include <limits>

namespace zorv_mac::updating {

// Unknown until a size is announced, which also avoids dividing by zero. Received bytes are capped
// at the expected count, so the result stays within 0 to 100: 50 of 200 gives 25, 300 of 200 gives
// 100.
std::optional<std::uint8_t> Driver::percent() const {
    if (m_expected == 0)
        return std::nullopt;
    // In 128 bits, so that counts near the largest value do not overflow.
    auto const got = static_cast<unsigned __int128>(std::min(m_expected, m_received));
    return static_cast<std::uint8_t>(got * 100 / m_expected);
}

std::optional<Answer> Driver::heard(Event const& event) {
    // Without an offered version there is nothing to name, so the state is left as it was.
    auto getting = [this](std::optional<std::uint8_t> percent) {
        if (m_offered)
            m_state = Getting{m_offered->first, percent};
    };
    return std::visit(
        zorv_core::Overloaded{
            [&](event::CheckAsked) -> std::optional<Answer> {
                m_state = Checking{};
                m_asked = true;
                return std::nullopt;
            },
            [&](event::Found const& found) -> std::optional<Answer> {
                // Nothing here can be installed. Only a check the person asked for gets "up to
                // date" as its answer; an automatic one leaves the state alone.
                if (!found.version || found.information_only) {
                    if (m_asked)
                        m_state = UpToDate{};
                    m_asked = false;
                    return Answer::Dismiss;
                }
                m_offered = {*found.version, found.notes};
                // A stage other than 0 skips the download states and goes straight to Ready.
                if (found.stage != 0) {
                    m_state = Ready{found.notes, *found.version};
                    m_asked = false;
                    return Answer::Wait;
                }
                // m_asked stays set here, so a download that fails after an asked check still
                // shows Failed.
                m_state = Getting{*found.version, std::nullopt};
                return Answer::Install;
            },
            [&](event::NotFound) -> std::optional<Answer> {
                m_state = UpToDate{};
                m_asked = false;
                return std::nullopt;
            },
            [&](event::Failed) -> std::optional<Answer> {
                // A failed automatic check falls back to Idle without showing the failure.
                m_state = m_asked ? Updating{Failed{}} : Updating{Idle{}};
                m_asked = false;
                m_offered.reset();
                return std::nullopt;
            },
            [&](event::DownloadStarted) -> std::optional<Answer> {
                // Cleared so that a second download does not add to the first one's count. The 0
                // is given outright because percent() has no answer while the expected size is 0.
                m_expected = m_received = 0;
                getting(0);
                return std::nullopt;
            },
            [&](event::Expected expected) -> std::optional<Answer> {
                m_expected = expected.bytes;
                return std::nullopt;
            },
            [&](event::Received received) -> std::optional<Answer> {
                // Adds without wrapping: a sum past the largest 64-bit value stays at that value.
                m_received = received.bytes > std::numeric_limits<std::uint64_t>::max() - m_received
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : m_received + received.bytes;
                getting(percent());
                return std::nullopt;
            },
            [&](event::Extracting) -> std::optional<Answer> {
                getting(100);
                return std::nullopt;
            },
            [&](event::Ready) -> std::optional<Answer> {
                m_asked = false;
                // Ready needs the version and notes of an earlier Found; without them the update
                // is dismissed.
                if (!m_offered)
                    return Answer::Dismiss;
                m_state = Ready{m_offered->second, m_offered->first};
                return Answer::Wait;
            },
            [&](event::Installing) -> std::optional<Answer> {
                if (m_offered)
                    m_state = Installing{m_offered->first};
                return std::nullopt;
            },
            [&](event::Dismissed) -> std::optional<Answer> {
                m_asked = false;
                m_offered.reset();
                // UpToDate and Failed are results the person still has to see, so a dismissal does
                // not wipe them; other states return to Idle.
                if (!std::holds_alternative<UpToDate>(m_state) && !std::holds_alternative<Failed>(m_state))
                    m_state = Idle{};
                return std::nullopt;
            },
        },
        event);
}

}
