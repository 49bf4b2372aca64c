// live: the messages people of a space see live (presence, pointers, typing, app channels
// and events) as Envelopes, and the transport that carries them.
//
// A space's store gives out its transport (Store::live). For a space on this computer it
// is the Loopback, which hands each envelope to the hearers in this process; a shared
// space's cloud link implements the same interface for other devices. Senders encode
// first, so the size limits hold for every transport; the loopback's own deliver() (the
// store's typing steps) is not encoded and has no limit.
#pragma once

#include "core/host.h"
#include "core/json.h"
#include "core/result.h"
#include "data/data_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::store {

enum class LiveKind { Presence, Gone, Channel, Event, Pointer, Typing, TypingStep };

inline constexpr std::string_view live_kind_names[] = {"presence", "gone",   "channel",    "event",
                                                       "pointer",  "typing", "typing-step"};
// The largest compact JSON text a value of the kind may have.
std::size_t value_limit(LiveKind kind);
inline constexpr std::size_t topic_limit = 200;

struct Envelope {
    zorv_core::host::Member from;
    std::string app;
    LiveKind kind = LiveKind::Presence;
    std::string topic;  // a channel, an event name, a cell key of shared typing
    zorv_core::json::Value value;

    // The compact JSON form; a value or topic over its limit is refused with a sentence.
    zorv_core::Result<std::string, DataError> encode() const;
    static zorv_core::Result<Envelope, DataError> decode(std::string_view text);
    bool operator==(Envelope const&) const = default;
};

using Hearer = std::function<void(Envelope const&)>;

// Removes a hearer when run, once; a handle never run leaves its hearer in place.
class StopListening {
public:
    StopListening() = default;
    explicit StopListening(std::function<void()> stop) : m_stop(std::move(stop)) {}
    void operator()() {
        if (auto stop = std::exchange(m_stop, nullptr))
            stop();
    }

private:
    std::function<void()> m_stop;
};

class Live {
public:
    virtual ~Live();
    virtual zorv_core::Result<void, DataError> send(std::string_view envelope_json) = 0;
    virtual zorv_core::Result<StopListening, DataError> listen(Hearer hearer) = 0;
    virtual std::string diagnostic() const = 0;
};

// Hearers are called on the sender's thread, in the order they were added, from a copy of
// the list taken under the lock: a hearer may send, listen or stop listening, and such a
// change takes effect from the next delivery.
class Loopback final : public Live {
public:
    zorv_core::Result<void, DataError> send(std::string_view envelope_json) override;
    zorv_core::Result<StopListening, DataError> listen(Hearer hearer) override;
    std::string diagnostic() const override;
    void deliver(Envelope const& envelope) const;

private:
    struct Hearers {
        mutable std::mutex mutex;  // guards entries and next
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Hearer const>>> entries;
        std::uint64_t next = 0;
    };
    std::shared_ptr<Hearers> m_hearers = std::make_shared<Hearers>();
};

}
