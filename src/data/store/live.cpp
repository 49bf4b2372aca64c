/*
 * Turns live envelopes into compact JSON and back, and hands them to the hearers registered in
 * this process. The size limits are checked in encode alone; decode checks the shape of the text.
 * Loopback::send decodes and then calls deliver, which a caller holding an Envelope can also call
 * directly. The hearer list sits behind its own mutex in a shared block that the stop handles keep
 * alive.
 */
#include "data/store/live.h"

#include "core/host_json.h"
#include "core/json/read.h"
#include "core/utf8.h"

namespace zorv_data::store {

using zorv_core::Result;
namespace json = zorv_core::json;

namespace {

// All five fields must be present, and kind must be one of live_kind_names; the first field that
// fails ends the read with its error.
json::Read<Envelope> read_envelope(json::Value const& value) {
    auto const fields = ZORV_TRY(json::Fields::of(value, "struct Envelope"));
    Envelope envelope;
    envelope.from = ZORV_TRY(fields.required("from", zorv_core::host::read_member));
    envelope.app = ZORV_TRY(fields.required("app", json::read_string));
    envelope.kind = ZORV_TRY(fields.required(
        "kind", [](json::Value const& v) { return json::read_enum<LiveKind>(v, live_kind_names); }));
    envelope.topic = ZORV_TRY(fields.required("topic", json::read_string));
    envelope.value = ZORV_TRY(fields.required("value", json::read_any));
    return envelope;
}

// The first `count` characters of a text, whole characters only.
std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; seen < count && end < text.size(); ++seen) {
        auto decoded = zorv_core::utf8::decode(text, end);
        // A byte that does not decode counts as one character, so the loop still advances. With
        // count 2, "é€a" gives end 2, then 5, and the "a" is left out.
        end += decoded ? decoded->length : 1;
    }
    return std::string(text.substr(0, end));
}

}

std::size_t value_limit(LiveKind kind) {
    return kind == LiveKind::Typing || kind == LiveKind::TypingStep ? 1048576 : 4096;
}

Result<std::string, DataError> Envelope::encode() const {
    auto const text = json::compact(value);
    // The limit is on the JSON text, quotes included: for a Channel, a string of 4094 plain
    // letters is 4096 bytes and passes, one of 4095 is refused.
    if (text.size() > value_limit(kind))
        return zorv_core::make_unexpected(DataError::refused(
            "what goes live to other people is at most " + std::to_string(value_limit(kind)) +
            " bytes of JSON, and this value is " + std::to_string(text.size()) +
            " bytes: keep big things in a table and send their id"));
    if (topic.size() > topic_limit)
        return zorv_core::make_unexpected(DataError::refused(
            "a topic is at most " + std::to_string(topic_limit) + " bytes, and \"" + first_characters(topic, 24) +
            "…\" is " + std::to_string(topic.size()) + " bytes"));
    // The kind's number indexes live_kind_names, so that array must keep the order of LiveKind.
    return json::compact(json::Object{}
                             .add("from", zorv_core::host::to_json(from))
                             .add("app", app)
                             .add("kind", std::string(live_kind_names[static_cast<std::size_t>(kind)]))
                             .add("topic", topic)
                             .add("value", value));
}

Result<Envelope, DataError> Envelope::decode(std::string_view text) {
    auto read = json::read_text(text, read_envelope);
    if (!read)
        return zorv_core::make_unexpected(DataError::failed(std::move(read).error().context("read a live envelope")));
    return std::move(*read);
}

Live::~Live() = default;

Result<void, DataError> Loopback::send(std::string_view envelope_json) {
    auto const envelope = ZORV_TRY(Envelope::decode(envelope_json));
    deliver(envelope);
    return {};
}

Result<StopListening, DataError> Loopback::listen(Hearer hearer) {
    std::uint64_t number = 0;
    {
        std::scoped_lock lock(m_hearers->mutex);
        number = m_hearers->next++;
        // Numbers are not reused, so a stop handle can only remove the hearer it was made for.
        m_hearers->entries.emplace_back(number, std::make_shared<Hearer const>(std::move(hearer)));
    }
    // Captures the shared block and not the Loopback, so the handle may still be run after the
    // Loopback is gone.
    return StopListening([hearers = m_hearers, number] {
        std::scoped_lock lock(hearers->mutex);
        std::erase_if(hearers->entries, [number](auto const& entry) { return entry.first == number; });
    });
}

std::string Loopback::diagnostic() const {
    std::scoped_lock lock(m_hearers->mutex);
    return "Loopback { hearers: " + std::to_string(m_hearers->entries.size()) + " }";
}

void Loopback::deliver(Envelope const& envelope) const {
    std::vector<std::shared_ptr<Hearer const>> hearers;
    {
        // The lock covers only the copying, since a hearer that calls listen or stops itself takes
        // this same non-recursive mutex. The copied pointers keep a hearer alive while it runs,
        // even if it removes itself.
        std::scoped_lock lock(m_hearers->mutex);
        for (auto const& entry : m_hearers->entries)
            hearers.push_back(entry.second);
    }
    for (auto const& hearer : hearers)
        (*hearer)(envelope);
}

}
