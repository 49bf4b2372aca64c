/*
 * Works out who the person is in a space and connects them to its live layer. me() is the base:
 * the asker, the author text, the typing device id and the live connection are built on it. join()
 * gives the space's people object its callbacks, member list and channel, in an order that
 * matters; presence, pointers and cloud typing then go through that object. NoteQueue collects
 * live notes for a reader that takes them in batches.
 */
#include "host/space/person.h"

#include "core/author.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/live.h"
#include "host/identity.h"
#include "host/space/inner.h"
#include "host/system.h"

#include <cstdio>

namespace zorv_host::space {

zorv_core::host::Member me(Space const& space) {
    // A cloud space without a session falls through to the local identity, so the id returned here
    // can change when the person signs in or out.
    if (space.in_cloud() && space.services().cloud) {
        if (auto session = space.services().cloud->session())
            return zorv_core::host::Member::make(session->account.id, session->account.name);
    }
    return space.people().identity().get();
}

zorv_data::audit::Asker asker(Space const& space) {
    auto const member = me(space);
    return {{member.id, member.name}, space.people().identity().device()};
}

std::string person(Space const& space) { return zorv_core::author::text(zorv_core::author::Person{me(space).id}); }

// Example: the identity has a provisional name for id 7, and the list has id 7 as "Ann" with no
// leaving time; the result is the recorded "Ann". Once the name is no longer provisional, or if
// the record has left_at set, me() is returned as it is.
zorv_core::host::Member me_as_kept(Space const& space, std::vector<zorv_data::members::MemberRecord> const& members) {
    auto const person = me(space);
    if (space.people().identity().provisional())
        for (auto const& record : members)
            if (record.member.id == person.id && !record.left_at)
                return record.member;
    return person;
}

std::optional<std::vector<zorv_data::members::MemberRecord>> read_members(Space const& space) {
    // The link's snapshot is used as it stands, so an empty list gives an empty vector here and
    // not none. None comes only from a store that didn't open or couldn't read its members.
    if (auto const& link = space.link()) {
        std::vector<zorv_data::members::MemberRecord> records;
        for (auto const& state : link->snapshot().members)
            records.push_back({state.member, state.joined_at_ms, state.last_seen_at_ms, std::nullopt});
        return records;
    }
    auto store = space.store();
    if (!store)
        return std::nullopt;
    auto members = (*store)->members();
    if (!members)
        return std::nullopt;
    return std::move(*members);
}

void join(Space const& space) {
    auto& people = space.people();
    // The live layer tells the space's listeners; it holds the space weakly, as the space
    // owns it.
    std::weak_ptr<Inner> weak = space.weak();
    // The callbacks and the member reader are set before refresh_members() and connect() below, so
    // that they are in place when the first members are read and the first notes arrive.
    people.on_note([weak](live::LiveNote const& note) {
        if (auto held = weak.lock())
            Space::of(held).tell(note);
    });
    people.on_event([weak](zorv_core::host::AppEvent const& event) {
        if (auto held = weak.lock())
            Space::of(held).send(event);
    });
    people.read_members_with([weak]() -> std::optional<std::vector<zorv_data::members::MemberRecord>> {
        if (auto held = weak.lock())
            return read_members(Space::of(held));
        return std::nullopt;
    });
    if (!space.in_cloud()) {
        // The person is a member of every space on this computer they open.
        auto const known = read_members(space);
        auto const person = known ? me_as_kept(space, *known) : me(space);
        // Compares the whole member with ==, not just the id. A list that couldn't be read counts
        // as not recorded, so recording is still tried.
        bool const recorded = known && std::any_of(known->begin(), known->end(), [&](auto const& r) { return r.member == person; });
        if (!recorded)
            if (auto store = space.store())
                (void)(*store)->record_member(person, space.services().clock->now_ms());  // the next join tries again
    }
    // Runs after the recording above, so that a person just added is already in the list that is
    // read.
    people.refresh_members();
    // A cloud space's live messages go through its link; a space on this computer has its
    // store's own transport, which no one else hears.
    std::shared_ptr<zorv_data::store::Live> channel;
    // A link wins over a store. If the space has neither, the channel stays null and is passed to
    // connect() like that.
    if (auto const& link = space.link())
        channel = std::make_shared<cloud::LinkLive>(link);
    else if (auto store = sqlite_store(space))
        channel = (*store)->live();
    people.connect(std::move(channel), me(space));
    // The distinctive part first: the kernel keeps 15 bytes of a thread's name.
    people.start_pace(space.id().substr(0, 10) + "-live");
    people.join();
    if (auto const& link = space.link()) {
        // Comes after the people object has joined. The members are then read a second time,
        // because they come from the link's snapshot, which joining may have changed.
        link->join(space, space.services().cloud);
        people.refresh_members();
    }
}

void look_at(Space const& space, std::optional<std::string> app) { space.people().look_at(std::move(app)); }

void look_away(Space const& space) { space.people().look_away(); }

bool stop_looking(Space const& space) { return space.people().stop_looking(); }

void send_now(Space const& space) {
    // A message that can't be encoded is dropped silently; the caller hears nothing of it.
    auto const gone = zorv_data::store::Envelope{me(space), "", zorv_data::store::LiveKind::Gone, "", nullptr}.encode();
    if (gone)
        space.people().send_now(*gone);
}

}

namespace zorv_host::space {

std::string typing_device(Space const& space) {
    // Sixteen hex digits and the closing null. Small numbers are padded with zeros, so the length
    // is fixed: 0x2a becomes 000000000000002a.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(system::fresh_bits()));
    return me(space).id + "-" + digits;
}

zorv_core::Result<void, std::string> share_typing(Space const& space, std::string const& app, std::string const& cell,
                                                  zorv_core::typing::TypingAsk const& ask) {
    // Only the local path names the typist, with me()'s id. Both paths give errors as plain text,
    // so the store's errors are turned into strings here.
    if (space.in_cloud())
        return space.people().share_typing(app, cell, ask);
    auto store = space.store();
    if (!store)
        return tl::make_unexpected(store.error().to_string());
    return (*store)->type_into(me(space).id, app, cell, ask).map_error([](auto const& e) { return e.to_string(); });
}

void share_pointer(Space const& space, std::string const& app, std::string const& canvas,
                   std::optional<std::pair<double, double>> point) {
    space.people().share_pointer(app, canvas, point);
}

std::vector<zorv_core::host::SpaceMember> members(Space const& space) {
    return space.people().members(me(space), space.services().clock->now_ms());
}

std::vector<zorv_core::host::Present> presence(Space const& space, std::string const& app) {
    return space.people().presence(app);
}

std::vector<zorv_core::host::Pointer> pointers(Space const& space, std::string const& app) {
    return space.people().pointers(app);
}

std::shared_ptr<NoteQueue> NoteQueue::hearing(Space const& space) {
    auto queue = std::make_shared<NoteQueue>();
    // The listener holds the queue weakly because the queue owns the subscription: a strong hold
    // would keep the queue alive from the space's own listener list. When the last outside owner
    // lets go, m_hearing ends the listening.
    std::weak_ptr<NoteQueue> weak = queue;
    queue->m_hearing = space.hear_live([weak](live::LiveNote const& note) {
        if (auto held = weak.lock()) {
            // Notes can arrive on another thread than the one that calls take(), so both sides
            // hold this lock.
            std::scoped_lock lock(held->m_lock);
            held->m_notes.push_back(note);
        }
    });
    return queue;
}

// Moving out and clearing happen under one lock, so a note is handed out once, in order of
// arrival, and one that arrives meanwhile waits for the next call. With no notes the result is
// empty.
std::vector<live::LiveNote> NoteQueue::take() {
    std::scoped_lock lock(m_lock);
    std::vector<live::LiveNote> notes(std::make_move_iterator(m_notes.begin()), std::make_move_iterator(m_notes.end()));
    m_notes.clear();
    return notes;
}

}
