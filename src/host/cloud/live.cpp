/*
 * Translates between the store's envelopes and the messages of the link's live stream. Sending
 * decodes the envelope's JSON, turns it into a message body and hands that to the link; listening
 * turns each message heard into an envelope before the hearer sees it. The two directions are not
 * mirror images: a typing ask goes out and typing steps come back, and only heard messages name a
 * sender.
 */
#include "host/cloud/live.h"

#include "core/overloaded.h"
#include "core/typing/wire_json.h"
#include "host/cloud/link.h"

#include <cmath>

namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;
namespace sent = protocol::live_sent;
namespace heard_ = protocol::live_heard;
using zorv_data::DataError;
using zorv_data::store::Envelope;
using zorv_data::store::LiveKind;

namespace {

// On the wire a missing app is an absent value, in an envelope an empty string; envelope_of
// converts back with value_or.
std::optional<std::string> app_or_none(std::string const& app) {
    return app.empty() ? std::nullopt : std::optional<std::string>(app);
}

// Accepts an array of exactly two finite numbers: [3, 4.5] gives Point{3, 4.5}, while null, [3] or
// [1, 2, 3] gives nothing.
std::optional<protocol::Point> point_of(zorv_core::json::Value const& value) {
    auto const* array = value.array();
    if (!array || array->size() != 2)
        return std::nullopt;
    double xy[2];
    for (std::size_t i = 0; i < 2; ++i) {
        auto const number = zorv_core::json::read_f64((*array)[i]);
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        xy[i] = *number;
    }
    return protocol::Point{xy[0], xy[1]};
}

}

// Has three results: a body to send, an empty optional when there is nothing to send, and an error
// for a typing value that can't be read.
zorv_core::Result<std::optional<protocol::LiveSent>, DataError> live_sent_of(Envelope const& e) {
    switch (e.kind) {
    case LiveKind::Presence: return std::optional<protocol::LiveSent>(sent::Presence{app_or_none(e.app), e.value});
    case LiveKind::Gone: return std::optional<protocol::LiveSent>(sent::Away{});
    case LiveKind::Channel: return std::optional<protocol::LiveSent>(sent::Channel{e.app, e.topic, e.value});
    case LiveKind::Event: return std::optional<protocol::LiveSent>(sent::Event{e.app, e.topic, e.value});
    // A value that is not a point is not refused; the pointer goes out without a position, the
    // form a null value takes too.
    case LiveKind::Pointer: return std::optional<protocol::LiveSent>(sent::Pointer{e.app, e.topic, point_of(e.value)});
    case LiveKind::Typing: {
        auto ask = zorv_core::typing::read_typing_ask(e.value);
        if (!ask)
            return tl::make_unexpected(DataError::refused(ask.error().message));
        return std::optional<protocol::LiveSent>(sent::Typing{e.app, e.topic, std::move(*ask)});
    }
    case LiveKind::TypingStep: return std::optional<protocol::LiveSent>();
    }
    return std::optional<protocol::LiveSent>();
}

Envelope envelope_of(protocol::LiveHeard const& heard) {
    // The visit compiles only while each alternative of LiveHeard has a handler, so a new kind of
    // message needs a lambda here. The envelope's topic slot takes the topic, event name, canvas
    // or text, depending on the kind.
    return std::visit(
        zorv_core::Overloaded{
            [](heard_::Presence const& h) { return Envelope{h.member, h.app.value_or(""), LiveKind::Presence, "", h.state}; },
            [](heard_::Gone const& h) { return Envelope{h.member, "", LiveKind::Gone, "", nullptr}; },
            [](heard_::Channel const& h) { return Envelope{h.from, h.app, LiveKind::Channel, h.topic, h.value}; },
            [](heard_::Event const& h) { return Envelope{h.from, h.app, LiveKind::Event, h.name, h.value}; },
            [](heard_::Pointer const& h) {
                // Null stands for a pointer without a position, matching what point_of reads as
                // none.
                zorv_core::json::Value value = nullptr;
                if (h.at)
                    value = zorv_core::json::Array{h.at->x, h.at->y};
                return Envelope{h.from, h.app, LiveKind::Pointer, h.canvas, value};
            },
            [](heard_::Typing const& h) {
                return Envelope{h.from, h.app, LiveKind::TypingStep, h.text, zorv_core::typing::to_json(h.step)};
            },
        },
        heard);
}

// A decoding error or a refusal returns before the link is touched; an envelope with no body
// counts as success.
zorv_core::Result<void, DataError> LinkLive::send(std::string_view envelope_json) {
    auto const envelope = ZORV_TRY(Envelope::decode(envelope_json));
    auto const body = ZORV_TRY(live_sent_of(envelope));
    if (body)
        m_link->tell_live(*body);  // said while the cloud can't be reached, it is lost
    return {};
}

zorv_core::Result<zorv_data::store::StopListening, DataError> LinkLive::listen(zorv_data::store::Hearer hearer) {
    auto stop = m_link->listen([hearer = std::move(hearer)](protocol::LiveHeard const& heard) { hearer(envelope_of(heard)); });
    return zorv_data::store::StopListening(std::move(stop));
}

std::string LinkLive::diagnostic() const { return "LinkLive { cloud_id: " + m_link->cloud_id() + " }"; }

}
