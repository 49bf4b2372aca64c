/*
 * Carries a space's live messages both ways and keeps who is here, in which app and where they
 * point. Calls from outside change state under m_mutex and put work on a queue; the pace thread in
 * run takes it off, sends or hears it, and ticks the Pace for beats, waiting pointers and people
 * gone silent. What changed reaches the listeners as notes that tell them to read again through
 * members, presence and pointers. The locks for state, channel and queue are never held together
 * here, and listeners, the channel and the member reader are called with none of them held.
 */
#include "host/live/people.h"

#include "core/typing/wire_json.h"
#include "data/import/lowered.h"

#include <algorithm>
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
    // JSON has no number for infinity or not-a-number, so such a coordinate travels as null.
    auto const one = [](double v) { return std::isfinite(v) ? json::Value(v) : json::Value(nullptr); };
    return json::Array{one(point->first), one(point->second)};
}

}

People::People(std::shared_ptr<Identity> identity)
    : m_identity(std::move(identity)), m_clock([] { return std::chrono::steady_clock::now(); }) {}

People::~People() { leave(); }

// Does nothing once leave has begun. Otherwise it counts the join, remembers the member it was
// made as, and brings a beat forward if the person is looking, so that others hear of them without
// waiting out the interval.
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
    tell({note::Members{}});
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
    // The pace thread may be asleep for up to a second; the wake makes it tick now and find the
    // beat that look_at made due.
    if (changed)
        queue(Wake{});
}

// Only the call that really ends the looking sends a Gone, so calling it again is quiet. The
// message goes through the queue and therefore follows whatever was queued before it.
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

// The looked-at app is held both here and in the Pace; both are cleared under one lock so that
// they cannot disagree.
bool People::stop_looking() {
    std::scoped_lock lock(m_mutex);
    m_looking.reset();
    return m_pace.stop_looking();
}

// The order matters: m_left first, so that join and connect turn back; then the channel is let go,
// so that no new messages arrive; then the queue is ended and the thread waited for. Messages
// still queued are dropped, not sent.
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
    // A thread cannot join itself, so when a callback on the pace thread leads here the thread is
    // detached, and run returns at its next look at m_ending.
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

// Signs the message with the member given to connect, or with the shared identity before any
// connect. It takes m_mutex itself, so callers close their own locked part first.
zorv_core::Result<std::string, std::string> People::encoded(LiveKind kind, std::string const& app, std::string const& topic,
                                                          json::Value value) const {
    zorv_core::host::Member from;
    {
        std::scoped_lock lock(m_mutex);
        from = m_me ? *m_me : m_identity->get();
    }
    return Envelope{std::move(from), app, kind, topic, std::move(value)}.encode().map_error([](auto const& e) { return e.to_string(); });
}

// Swaps the channel; a null one disconnects. The new channel is listened to before the old one is
// stopped, so there is no gap between them. The listener only queues, which leaves the handling to
// the pace thread, in order of arrival.
void People::connect(std::shared_ptr<zorv_data::store::Live> channel, zorv_core::host::Member me) {
    {
        std::scoped_lock lock(m_mutex);
        if (m_left)
            return;
        m_me = me;
    }
    zorv_data::store::StopListening old;
    // Our own messages a transport hands back are told apart on the pace thread: typing
    // steps count whoever typed.
    auto heard = channel ? channel->listen([this](Envelope const& envelope) { queue(Heard{envelope}); })
                         : zorv_core::Result<zorv_data::store::StopListening, zorv_data::DataError>(zorv_data::store::StopListening{});
    {
        std::scoped_lock lock(m_channel_mutex);
        // When listening fails there is nothing to stop later, but the channel is still kept for
        // sending.
        old = std::exchange(m_stop_hearing, heard ? std::move(*heard) : zorv_data::store::StopListening{});
        m_channel = std::move(channel);
    }
    old();
}

// Starts the thread at most once, and not after leave. Checking m_ending and storing m_thread
// under the queue lock means that either this call sees the ending or leave sees the thread to
// join.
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
        // The copied handle keeps the channel alive through the send even if connect or leave
        // replaces it meanwhile, and lets the send run without the lock.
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
        // After leave has ended the queue, items are dropped without a word to the caller.
        if (m_ending)
            return;
        m_queue.push_back(std::move(item));
    }
    m_queued.notify_one();
}

// Each turn handles at most one queued item and then ticks, so a long queue cannot hold back beats
// or expiry. The wait ends early for an item or for the ending, and the ending is checked first,
// so nothing is taken from the queue after it.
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
            else if (auto* heard_ = std::get_if<Heard>(&*item))
                heard(heard_->envelope);
        }
        Tick tick;
        std::function<void(std::string const&)> told;
        json::Value state;
        std::map<std::string, Seen> before;
        {
            std::scoped_lock lock(m_mutex);
            // Copied before the tick, because tick erases the people it reports as left, and their
            // app is still needed for the notes below.
            before = m_pace.seen();
            tick = m_pace.tick(m_clock());
            // Read under the same lock as the tick, so the state belongs to the app the beat is
            // for.
            if (tick.beat)
                state = m_pace.presence_of(*tick.beat);
            told = m_on_left;
        }
        for (auto const& member : tick.left) {
            auto const found = before.find(member);
            tell(left_notes(member, found == before.end() ? std::nullopt : found->second.app));
            if (told)
                told(member);
        }
        // An empty app text stands for looking at the space with no app; presence_heard turns it
        // back into none. A beat that cannot be encoded is skipped, and the next one is already
        // scheduled.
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

// Calls the listener on the caller's own thread with a copy taken under the lock, so a listener
// can read members or presence from inside a note without waiting on m_mutex.
void People::tell(std::vector<LiveNote> const& notes) const {
    std::function<void(LiveNote const&)> told;
    {
        std::scoped_lock lock(m_mutex);
        told = m_on_note;
    }
    if (told)
        for (auto const& note : notes)
            told(note);
}

// Removes the member's pointer and returns the app it was over. With no app given, any pointer
// goes; with one, a pointer over that same app stays. A pointer over "a" is dropped when the
// person is now in "b", and "a" is returned so that its pointers are read again.
std::optional<std::string> People::drop_pointer_unless(std::string const& member, std::optional<std::string> const& app) {
    std::scoped_lock lock(m_mutex);
    auto const found = m_pointers.find(member);
    if (found == m_pointers.end() || (app && found->second.first == *app))
        return std::nullopt;
    auto was = found->second.first;
    m_pointers.erase(found);
    return was;
}

// Besides building the notes it drops the person's pointer, so it changes state and takes m_mutex;
// call it without that lock.
std::vector<LiveNote> People::left_notes(std::string const& member, std::optional<std::string> const& app) {
    std::vector<LiveNote> notes{note::Members{}};
    if (app)
        notes.emplace_back(note::Presence{*app});
    if (auto pointed = drop_pointer_unless(member, std::nullopt))
        notes.emplace_back(note::Pointers{*pointed});
    return notes;
}

// Called by run for each message the channel delivered. Typing steps are passed on before the
// check for our own id; everything after that check comes from someone else.
void People::heard(Envelope const& envelope) {
    std::vector<LiveNote> notes;
    if (envelope.kind == LiveKind::TypingStep) {
        // Every typist hears the steps of the cell, their own included.
        if (auto step = zorv_core::typing::read_typing_step(envelope.value))
            notes.emplace_back(note::Typing{envelope.app, envelope.topic, std::move(*step)});
        tell(notes);
        return;
    }
    std::function<void(std::string const&)> told_left;
    std::function<void(zorv_core::host::AppEvent const&)> send_event;
    {
        std::scoped_lock lock(m_mutex);
        auto const me = m_me ? m_me->id : m_identity->get().id;
        if (envelope.from.id == me)
            return;  // a transport may hand our own messages back
        send_event = m_on_event;
    }
    auto const& who = envelope.from;
    switch (envelope.kind) {
    case LiveKind::Presence: notes = presence_heard(envelope); break;
    case LiveKind::Gone: {
        std::optional<Seen> old;
        {
            std::scoped_lock lock(m_mutex);
            if (auto const found = m_pace.seen().find(who.id); found != m_pace.seen().end()) {
                // Copied before forget erases the entry. told_left is set only when the person was
                // known, so a repeated Gone reports them once.
                old = found->second;
                m_pace.forget(who.id);
                told_left = m_on_left;
            }
        }
        if (!old)
            return;  // someone never heard here tells nothing
        notes = left_notes(who.id, old->app);
        break;
    }
    case LiveKind::Channel: notes.emplace_back(note::Channel{envelope.app, envelope.topic, envelope.value, who}); break;
    // An event goes to the event listener alone and makes no note.
    case LiveKind::Event:
        if (send_event)
            send_event(zorv_core::host::AppEvent{envelope.app, envelope.topic, envelope.value});
        return;
    case LiveKind::Pointer: notes = pointer_heard(envelope); break;
    case LiveKind::Typing:
    case LiveKind::TypingStep: return;
    }
    tell(notes);
    if (told_left)
        told_left(who.id);
}

// Every beat renews the time the person was last heard, but an unchanged one gives no notes.
// Someone moving from "a" to "b" gives Presence for "a", Pointers for "a" if they pointed there,
// then Presence for "b".
std::vector<LiveNote> People::presence_heard(Envelope const& envelope) {
    auto const& who = envelope.from;
    std::optional<std::string> app;
    if (!envelope.app.empty())
        app = envelope.app;
    std::optional<Seen> old;
    bool unknown = false;
    {
        std::scoped_lock lock(m_mutex);
        if (auto const found = m_pace.seen().find(who.id); found != m_pace.seen().end())
            old = found->second;
        m_pace.heard(who.id, Seen{app, envelope.value, m_clock(), who});
        // The whole member is compared, not just the id, so a person who changed their name also
        // counts as unknown and the list is read again.
        unknown = std::none_of(m_members.begin(), m_members.end(), [&](auto const& r) { return r.member == who; });
    }
    std::vector<LiveNote> notes;
    bool const is_new = !old || old->member != who;
    bool const changed = is_new || old->state != envelope.value || old->app != app;
    if (is_new) {
        // Done before the Members note is told, so that a listener reading the members again finds
        // the refreshed list. It takes m_mutex, hence its place after the locked part.
        if (unknown)
            refresh_members();
        notes.emplace_back(note::Members{});
    }
    if (old && old->app && old->app != app)
        notes.emplace_back(note::Presence{*old->app});
    if (auto pointed = drop_pointer_unless(who.id, app))
        notes.emplace_back(note::Pointers{*pointed});
    if (app && changed)
        notes.emplace_back(note::Presence{*app});
    return notes;
}

// Each member has one pointer, so a new position replaces the old one, also from another canvas or
// app. A value that is not a pair of finite numbers, such as null, removes it.
std::vector<LiveNote> People::pointer_heard(Envelope const& envelope) {
    auto const& who = envelope.from;
    std::optional<std::pair<double, double>> at;
    if (auto const* xy = envelope.value.array(); xy && xy->size() == 2) {
        auto const x = json::read_f64((*xy)[0]);
        auto const y = json::read_f64((*xy)[1]);
        if (x && y && std::isfinite(*x) && std::isfinite(*y))
            at = std::pair{*x, *y};
    }
    {
        std::scoped_lock lock(m_mutex);
        if (at)
            m_pointers[who.id] = {envelope.app, zorv_core::host::Pointer{who.id, who.name, who.color, envelope.topic, at->first, at->second}};
        else
            m_pointers.erase(who.id);
    }
    return {note::Pointers{envelope.app}};
}

zorv_core::Result<void, std::string> People::share_presence(std::string const& app, json::Value state) {
    // A trial whose text is thrown away: it lets a state that cannot be encoded fail here, where
    // the caller hears of it, before it is kept. The real message is made by run when the beat is
    // due.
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
    // With nothing to send now, a position may be waiting for the 200 ms gap. The wake makes the
    // pace thread work out its wait again; otherwise it could sleep past that moment.
    if (text)
        queue(Send{std::move(*text)});
    else
        queue(Wake{});
}

// Events take nothing from the app's channel allowance, unlike send_live.
zorv_core::Result<void, std::string> People::emit_live(std::string const& app, std::string const& name, json::Value value) {
    queue(Send{ZORV_TRY(encoded(LiveKind::Event, app, name, std::move(value)))});
    return {};
}

// Encoding comes first, so a value that fails costs no token. A refused message returns the rate
// warning as an error at most once a second; the other refusals return success although the
// message was dropped.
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

// Goes out as the Typing kind, which heard ignores; what changes a cell for listeners is the
// TypingStep kind.
zorv_core::Result<void, std::string> People::share_typing(std::string const& app, std::string const& cell,
                                                          zorv_core::typing::TypingAsk const& ask) {
    queue(Send{ZORV_TRY(encoded(LiveKind::Typing, app, cell, zorv_core::typing::to_json(ask)))});
    return {};
}

std::map<std::string, Seen> People::seen() const {
    std::scoped_lock lock(m_mutex);
    return m_pace.seen();
}

// Replaces the listener for later notes. A tell already under way works on its own copy and may
// still call the earlier one.
void People::on_note(std::function<void(LiveNote const&)> tell) {
    std::scoped_lock lock(m_mutex);
    m_on_note = std::move(tell);
}

void People::on_event(std::function<void(zorv_core::host::AppEvent const&)> send) {
    std::scoped_lock lock(m_mutex);
    m_on_event = std::move(send);
}

// The reader is called without m_mutex, and it can run on the pace thread, when a beat comes from
// someone not in the list.
void People::read_members_with(std::function<std::optional<std::vector<zorv_data::members::MemberRecord>>()> read) {
    std::scoped_lock lock(m_mutex);
    m_read_members = std::move(read);
}

void People::keep_members(std::vector<zorv_data::members::MemberRecord> members) {
    {
        std::scoped_lock lock(m_mutex);
        m_members = std::move(members);
    }
    tell({note::Members{}});
}

// Replaces the list but tells nobody, unlike keep_members; the caller adds the note. The reader
// runs outside the lock, so a slow read does not hold up the live layer.
void People::refresh_members() {
    std::function<std::optional<std::vector<zorv_data::members::MemberRecord>>()> read;
    {
        std::scoped_lock lock(m_mutex);
        read = m_read_members;
    }
    auto members = read ? read() : std::nullopt;
    if (!members)
        return;  // the list stays as it was
    std::scoped_lock lock(m_mutex);
    m_members = std::move(*members);
}

namespace {

template<class T, class Name>
void sort_by_name(std::vector<T>& list, Name name) {
    std::vector<std::pair<std::string, T>> keyed;
    for (auto& entry : list)
        keyed.emplace_back(zorv_data::import::lowered(name(entry)), std::move(entry));
    // The lowered name is made once per entry instead of at each comparison, and entries with
    // equal names keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    list.clear();
    for (auto& [key, entry] : keyed)
        list.push_back(std::move(entry));
}

}

// Joins three sources: the stored records, the people heard lately and the person here. Records
// come first; a live person's member replaces the stored one, since their messages may carry a
// newer name, and `me` overrides both.
std::vector<zorv_core::host::SpaceMember> People::members(zorv_core::host::Member const& me, std::int64_t now_ms) const {
    std::vector<zorv_core::host::SpaceMember> list;
    std::map<std::string, zorv_core::host::Member> here;
    std::vector<zorv_data::members::MemberRecord> records;
    {
        std::scoped_lock lock(m_mutex);
        for (auto const& [id, seen] : m_pace.seen())
            here[id] = seen.member;
        records = m_members;
    }
    for (auto const& record : records) {
        zorv_core::host::SpaceMember member;
        member.you = record.member.id == me.id;
        auto const present = here.find(record.member.id);
        member.here = member.you || present != here.end();
        member.member = member.you ? me : present != here.end() ? present->second : record.member;
        member.joined_at = record.joined_at;
        member.last_seen_at = record.last_seen_at;
        list.push_back(std::move(member));
    }
    // Adds someone who has no record yet, with now_ms for both times. It looks only through the
    // records, not through what was already added.
    auto const add = [&](zorv_core::host::Member const& person, bool you) {
        bool const listed = std::any_of(records.begin(), records.end(), [&](auto const& r) { return r.member.id == person.id; });
        if (!listed)
            list.push_back(zorv_core::host::SpaceMember{person, now_ms, now_ms, true, you});
    };
    add(me, true);
    for (auto const& [id, person] : here)
        if (id != me.id)
            add(person, false);
    sort_by_name(list, [](auto const& m) { return m.member.name; });
    // False sorts before true, so the person here comes first, then those present, then those
    // away. The stable sort keeps the name order inside each group: "a" away, "b" you and "c" here
    // become b, c, a.
    std::stable_sort(list.begin(), list.end(), [](auto const& a, auto const& b) {
        return std::pair{!a.you, !a.here} < std::pair{!b.you, !b.here};
    });
    return list;
}

std::vector<zorv_core::host::Present> People::presence(std::string const& app) const {
    std::vector<zorv_core::host::Present> list;
    {
        std::scoped_lock lock(m_mutex);
        // Someone looking at the space with no app matches no app name. The person on this
        // computer is not among them, because heard drops their own messages.
        for (auto const& [id, seen] : m_pace.seen())
            if (seen.app == app)
                list.push_back({seen.member, seen.state});
    }
    sort_by_name(list, [](auto const& p) { return p.member.name; });
    return list;
}

std::vector<zorv_core::host::Pointer> People::pointers(std::string const& app) const {
    std::vector<zorv_core::host::Pointer> list;
    {
        std::scoped_lock lock(m_mutex);
        for (auto const& [id, entry] : m_pointers)
            if (entry.first == app)
                list.push_back(entry.second);
    }
    sort_by_name(list, [](auto const& p) { return p.name; });
    return list;
}

}
