// people: the live state of one open space: whether this computer's person has joined
// the space's live layer, what they look at, what they share, and who else is there.
//
// One pace thread per space sends every live message and handles every one heard: other
// threads only put items on its queue (a text to send, a text heard, or a wake-up). Between
// items it keeps the time of the Pace: the presence beat, the waiting pointer, and the
// people who went quiet. One lock guards the state; nothing is sent while it is held.
//
// What is heard from the others changes who is seen, their presence and their pointers,
// and is told as LiveNotes on the pace thread, after the lock is let go: the window reads
// members(), presence() and pointers() again, or takes the channel message or typing step
// the note carries. A person's own messages handed back by a transport are ignored, but
// for typing steps, which every typist hears.
#pragma once

#include "core/result.h"
#include "core/typing/wire.h"
#include "data/members.h"
#include "data/store/live.h"
#include "host/identity.h"
#include "host/live/note.h"
#include "host/live/pace.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_host::live {

class People {
public:
    explicit People(std::shared_ptr<Identity> identity);
    ~People();
    People(People const&) = delete;
    People& operator=(People const&) = delete;

    Identity& identity() const { return *m_identity; }
    std::shared_ptr<Identity> const& shared_identity() const { return m_identity; }

    // Joins (again) with the identity's current member.
    void join();
    std::uint64_t joins() const;
    std::optional<zorv_core::host::Member> joined_as() const;

    // Nothing when the person doesn't look at the space; else the app they look at, if any.
    void look_at(std::optional<std::string> app);
    void look_away();
    std::optional<std::optional<std::string>> looking() const;
    // Ends the looking; true when the person was looking, so that the others are to hear it.
    bool stop_looking();
    // Stops hearing the live layer and ends the pace thread; the space closes. Items still
    // queued are not sent.
    void leave();
    bool left() const;

    // ---- the live layer ----
    // The transport the space's live messages go through, and the member they are sent as
    // (replacing the ones before); what others send is heard on the pace thread.
    void connect(std::shared_ptr<zorv_data::store::Live> channel, zorv_core::host::Member me);
    // Starts the pace thread under that name, once.
    void start_pace(std::string const& name);
    // Sends a text at once on the caller's thread (dropped without a channel or on failure).
    void send_now(std::string const& text);
    // A beat at once, when the person looks at the space.
    void beat_now();

    // What the window and the apps share; a refusal is a sentence for the caller.
    zorv_core::Result<void, std::string> share_presence(std::string const& app, zorv_core::json::Value state);
    void share_pointer(std::string const& app, std::string const& canvas, std::optional<std::pair<double, double>> point);
    zorv_core::Result<void, std::string> emit_live(std::string const& app, std::string const& name, zorv_core::json::Value value);
    zorv_core::Result<void, std::string> send_live(std::string const& app, std::string const& topic, zorv_core::json::Value value);

    // A live-typing ask for one shared text cell, sent to the cloud, whose typing session
    // answers every typist with steps; the ask's JSON may be 1 MiB.
    zorv_core::Result<void, std::string> share_typing(std::string const& app, std::string const& cell,
                                                      zorv_core::typing::TypingAsk const& ask);

    // The others heard lately, by member id.
    std::map<std::string, Seen> seen() const;
    // Told on the pace thread when someone left (a gone message, or 15 s without a word).
    void on_left(std::function<void(std::string const&)> left);

    // ---- what the window and the apps read ----
    // Where notes and the others' app events go (the space's listeners), and how the
    // members are read again when someone new is heard; all run without a lock held.
    void on_note(std::function<void(LiveNote const&)> tell);
    void on_event(std::function<void(zorv_core::host::AppEvent const&)> send);
    void read_members_with(std::function<std::optional<std::vector<zorv_data::members::MemberRecord>>()> read);
    // Replaces the members as last read, and tells LiveNote::Members.
    void keep_members(std::vector<zorv_data::members::MemberRecord> members);
    // Reads the members again with the reader, keeping the old list when it fails.
    void refresh_members();
    // Every member and everyone here now: `me` first, then those here, then by name in
    // lower case; those here without a record joined and were last seen at `now_ms`.
    std::vector<zorv_core::host::SpaceMember> members(zorv_core::host::Member const& me, std::int64_t now_ms) const;
    // Those who look at exactly this app, by name in lower case (then by member id).
    std::vector<zorv_core::host::Present> presence(std::string const& app) const;
    std::vector<zorv_core::host::Pointer> pointers(std::string const& app) const;
    // One envelope heard, as the pace thread handles it; for the tests.
    void heard(zorv_data::store::Envelope const& envelope);
    // The monotonic clock; tests give their own.
    void set_clock(std::function<Instant()> clock);

private:
    struct Send {
        std::string text;
    };
    struct Heard {
        zorv_data::store::Envelope envelope;
    };
    struct Wake {};
    using Outgoing = std::variant<Send, Heard, Wake>;

    void queue(Outgoing item);
    void run();
    void tell(std::vector<LiveNote> const& notes) const;
    // What one person's presence or pointer heard changes, as the notes to tell.
    std::vector<LiveNote> presence_heard(zorv_data::store::Envelope const& envelope);
    std::vector<LiveNote> pointer_heard(zorv_data::store::Envelope const& envelope);
    // The notes for one person no longer here.
    std::vector<LiveNote> left_notes(std::string const& member, std::optional<std::string> const& app);
    // Removes the member's pointer unless it is over `app`; the app it was over.
    std::optional<std::string> drop_pointer_unless(std::string const& member, std::optional<std::string> const& app);
    // The JSON text of a message from this person; a refusal as its sentence.
    zorv_core::Result<std::string, std::string> encoded(zorv_data::store::LiveKind kind, std::string const& app,
                                                       std::string const& topic, zorv_core::json::Value value) const;

    std::shared_ptr<Identity> m_identity;
    mutable std::mutex m_mutex;  // guards the fields below
    std::uint64_t m_joins = 0;
    std::optional<zorv_core::host::Member> m_joined_as;
    std::optional<std::optional<std::string>> m_looking;
    bool m_left = false;
    Pace m_pace;
    std::optional<zorv_core::host::Member> m_me;
    std::function<Instant()> m_clock;
    std::function<void(std::string const&)> m_on_left;
    std::function<void(LiveNote const&)> m_on_note;
    std::function<void(zorv_core::host::AppEvent const&)> m_on_event;
    std::function<std::optional<std::vector<zorv_data::members::MemberRecord>>()> m_read_members;
    std::vector<zorv_data::members::MemberRecord> m_members;
    std::map<std::string, std::pair<std::string, zorv_core::host::Pointer>> m_pointers;  // member → (app, pointer)

    mutable std::mutex m_channel_mutex;  // guards the channel and its hearer; never held with m_mutex
    std::shared_ptr<zorv_data::store::Live> m_channel;
    zorv_data::store::StopListening m_stop_hearing;

    std::mutex m_queue_mutex;
    std::condition_variable m_queued;
    std::deque<Outgoing> m_queue;
    bool m_ending = false;
    std::thread m_thread;
};

}
