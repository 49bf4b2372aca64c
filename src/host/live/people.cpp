#include "host/live/people.h"

#include <cmath>

#include <pthread.h>

namespace zorv_host::live {

using zorv_data::store::Envelope;
using zorv_data::store::LiveKind;
namespace json = zorv_core::json;

namespace {

// A pointer's place as the message carries it: [x, y], a coordinate that is not finite as
// null; null when the pointer left the canvas.
json::Value point_value(std::optional<std::pair<double, double>> const& point) {
    if (!point)
        return nullptr;
    auto const one = [](double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); };
    return json::Array{one(point->first), one(point->second)};
}

}

People::People(std::shared_ptr<Identity> identity)
    : m_identity(std::move(identity)), m_clock([] { return std::chrono::steady_clock::now(); }) {}

People::~People() { leave(); }

void People::join() {
    auto member = m_identity->get();
    {
        std::scoped_lock lock(m_mutex);
        if (m_left)
            return;
        ++m_joins;
        m_joined_as = std::move(member);
    }
    beat_now();
}

std::uint64_t People::joins() const {
    std::scoped_lock lock(m_mutex);
    return m_joins;
}

std::optional<zorv_core::host::Member> People::joined_as() const {
    std::scoped_lock lock(m_mutex);
    return m_joined_as;
}

void People::look_at(std::optional<std::string> app) {
    bool changed = false;
    {
        std::scoped_lock lock(m_mutex);
        m_looking = app;
        changed = m_pace.look_at(std::move(app), m_clock());
    }
    if (changed)
        queue(Wake{});
}

void People::look_away() {
    if (!stop_looking())
        return;
    if (auto gone = encoded(LiveKind::Gone, "", "", nullptr))
        queue(Send{std::move(*gone)});
}

std::optional<std::optional<std::string>> People::looking() const {
    std::scoped_lock lock(m_mutex);
    return m_looking;
}

bool People::stop_looking() {
    std::scoped_lock lock(m_mutex);
    m_looking.reset();
    return m_pace.stop_looking();
}

void People::leave() {
    {
        std::scoped_lock lock(m_mutex);
        m_left = true;
    }
    zorv_data::store::StopListening stop;
    {
        std::scoped_lock lock(m_channel_mutex);
        stop = std::exchange(m_stop_hearing, {});
        m_channel.reset();
    }
    stop();
    {
        std::scoped_lock lock(m_queue_mutex);
        m_ending = true;
        m_queue.clear();
    }
    m_queued.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
}

bool People::left() const {
    std::scoped_lock lock(m_mutex);
    return m_left;
}

// ---- the live layer ----------------------------------------------------------------------

void People::set_clock(std::function<Instant()> clock) {
    std::scoped_lock lock(m_mutex);
    m_clock = std::move(clock);
}

void People::on_left(std::function<void(std::string const&)> left) {
    std::scoped_lock lock(m_mutex);
    m_on_left = std::move(left);
}

zorv_core::Result<std::string, std::string> People::encoded(LiveKind kind, std::string const& app, std::string const& topic,
                                                          json::Value value) const {
    zorv_core::host::Member from;
    {
        std::scoped_lock lock(m_mutex);
        from = m_me ? *m_me : m_identity->get();
    }
    return Envelope{std::move(from), app, kind, topic, std::move(value)}.encode().map_error([](auto const& e) { return e.to_string(); });
}

void People::connect(std::shared_ptr<zorv_data::store::Live> channel, zorv_core::host::Member me) {
    {
        std::scoped_lock lock(m_mutex);
        if (m_left)
            return;
        m_me = me;
    }
    zorv_data::store::StopListening old;
    auto heard = channel ? channel->listen([this, me = me.id](Envelope const& envelope) {
        if (envelope.from.id == me)
            return;  // a transport may hand our own messages back
        if (auto text = envelope.encode())
            queue(Heard{std::move(*text)});
    })
                         : zorv_core::Result<zorv_data::store::StopListening, zorv_data::DataError>(zorv_data::store::StopListening{});
    {
        std::scoped_lock lock(m_channel_mutex);
        old = std::exchange(m_stop_hearing, heard ? std::move(*heard) : zorv_data::store::StopListening{});
        m_channel = std::move(channel);
    }
    old();
}

void People::start_pace(std::string const& name) {
    std::scoped_lock lock(m_queue_mutex);
    if (m_thread.joinable() || m_ending)
        return;
    m_thread = std::thread([this, name] {
        // The kernel keeps 15 bytes of a thread's name.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        run();
    });
}

void People::send_now(std::string const& text) {
    std::shared_ptr<zorv_data::store::Live> channel;
    {
        std::scoped_lock lock(m_channel_mutex);
        channel = m_channel;
    }
    if (channel)
        (void)channel->send(text);  // a lost message is made good by the next beat
}

void People::beat_now() {
    bool looking = false;
    {
        std::scoped_lock lock(m_mutex);
        looking = m_pace.looking().has_value();
        if (looking)
            m_pace.beat_now(m_clock());
    }
    if (looking)
        queue(Wake{});
}

void People::queue(Outgoing item) {
    {
        std::scoped_lock lock(m_queue_mutex);
        if (m_ending)
            return;
        m_queue.push_back(std::move(item));
    }
    m_queued.notify_one();
}

void People::run() {
    milliseconds wait = longest_wait;
    for (;;) {
        std::optional<Outgoing> item;
        {
            std::unique_lock lock(m_queue_mutex);
            m_queued.wait_for(lock, wait, [&] { return m_ending || !m_queue.empty(); });
            if (m_ending)
                return;
            if (!m_queue.empty()) {
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (item) {
            if (auto const* send = std::get_if<Send>(&*item))
                send_now(send->text);
            else if (auto const* heard = std::get_if<Heard>(&*item))
                handle_heard(heard->text);
        }
        Tick tick;
        std::function<void(std::string const&)> told;
        json::Value state;
        {
            std::scoped_lock lock(m_mutex);
            tick = m_pace.tick(m_clock());
            if (tick.beat)
                state = m_pace.presence_of(*tick.beat);
            told = m_on_left;
        }
        for (auto const& member : tick.left)
            if (told)
                told(member);
        if (tick.beat)
            if (auto beat = encoded(LiveKind::Presence, tick.beat->value_or(""), "", tick.beat->has_value() ? std::move(state) : nullptr))
                send_now(*beat);
        if (tick.pointer) {
            if (auto pointer = encoded(LiveKind::Pointer, tick.pointer->app, tick.pointer->canvas, point_value(tick.pointer->point)))
                send_now(*pointer);
        }
        wait = tick.wait;
    }
}

void People::handle_heard(std::string const& text) {
    auto envelope = Envelope::decode(text);
    if (!envelope)
        return;
    std::function<void(std::string const&)> told;
    {
        std::scoped_lock lock(m_mutex);
        if (envelope->kind == LiveKind::Presence) {
            std::optional<std::string> app;
            if (!envelope->app.empty())
                app = envelope->app;
            m_pace.heard(envelope->from.id, Seen{std::move(app), envelope->value, m_clock()});
        } else if (envelope->kind == LiveKind::Gone) {
            m_pace.forget(envelope->from.id);
            told = m_on_left;
        }
    }
    if (told)
        told(envelope->from.id);
}

zorv_core::Result<void, std::string> People::share_presence(std::string const& app, json::Value state) {
    ZORV_TRY(encoded(LiveKind::Presence, app, "", state));
    bool looked_at = false;
    {
        std::scoped_lock lock(m_mutex);
        m_pace.share_presence(app, std::move(state), m_clock());
        looked_at = m_pace.looking() && *m_pace.looking() == std::optional<std::string>(app);
    }
    if (looked_at)
        queue(Wake{});
    return {};
}

void People::share_pointer(std::string const& app, std::string const& canvas, std::optional<std::pair<double, double>> point) {
    std::optional<Pointing> due;
    {
        std::scoped_lock lock(m_mutex);
        if (!m_pace.looking() || *m_pace.looking() != std::optional<std::string>(app))
            return;  // only over the app the person looks at
        due = m_pace.share_pointer(Pointing{point, app, canvas}, m_clock());
    }
    std::optional<std::string> text;
    if (due) {
        if (auto made = encoded(LiveKind::Pointer, due->app, due->canvas, point_value(due->point)))
            text = std::move(*made);
    }
    if (text)
        queue(Send{std::move(*text)});
    else
        queue(Wake{});
}

zorv_core::Result<void, std::string> People::emit_live(std::string const& app, std::string const& name, json::Value value) {
    queue(Send{ZORV_TRY(encoded(LiveKind::Event, app, name, std::move(value)))});
    return {};
}

zorv_core::Result<void, std::string> People::send_live(std::string const& app, std::string const& topic, json::Value value) {
    auto text = ZORV_TRY(encoded(LiveKind::Channel, app, topic, std::move(value)));
    Taken taken;
    {
        std::scoped_lock lock(m_mutex);
        taken = m_pace.send_live(app, m_clock());
    }
    if (taken.allowed) {
        queue(Send{std::move(text)});
        return {};
    }
    if (taken.warning)
        return tl::make_unexpected(*taken.warning);
    return {};
}

std::map<std::string, Seen> People::seen() const {
    std::scoped_lock lock(m_mutex);
    return m_pace.seen();
}

}
