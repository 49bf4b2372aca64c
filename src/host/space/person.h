// person: who this computer's person is in a space: as a member, as the asker of audited
// changes, and as the author of the turns they make; and their presence in its live layer.
#pragma once

#include "core/host.h"
#include "core/typing/wire.h"
#include "data/audit/log.h"
#include "data/members.h"
#include "host/space.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::space {

// The signed-in cloud account in a cloud space with a session, else the identity's member.
zorv_core::host::Member me(Space const& space);
// me() and this computer's device name.
zorv_data::audit::Asker asker(Space const& space);
// "person:" and me()'s id.
std::string person(Space const& space);
// me() as `members` are to hold them: while the identity's name is provisional (see
// Identity), a member the space already has stays as it has them, so no one is renamed.
zorv_core::host::Member me_as_kept(Space const& space, std::vector<zorv_data::members::MemberRecord> const& members);

// Joins the live layer (again) as the identity's current member.
void join(Space const& space);
void look_at(Space const& space, std::optional<std::string> app);
void look_away(Space const& space);
// Ends the looking; true when the person was looking and the others are to hear so.
bool stop_looking(Space const& space);
// Tells the others at once, on the caller's thread, that the person is gone (at quit,
// when the pace thread is not waited for).
void send_now(Space const& space);

// The id of a new live-typing session of this device: me()'s id, "-", 16 hex digits.
std::string typing_device(Space const& space);
// A live-typing ask for a shared text cell ("table/id/column") of an app: the cloud's
// typing session answers a cloud space; a space on this computer its store's. The steps
// come back to every typist as LiveNote::Typing.
zorv_core::Result<void, std::string> share_typing(Space const& space, std::string const& app, std::string const& cell,
                                                  zorv_core::typing::TypingAsk const& ask);

// Shares where the person's pointer is over one canvas of an app (none: it left the canvas);
// the live layer skips an unchanged pointer and paces the messages.
void share_pointer(Space const& space, std::string const& app, std::string const& canvas,
                   std::optional<std::pair<double, double>> point);

// The members as last read (the cloud's list for a cloud space, the store's otherwise);
// none when they can't be read.
std::optional<std::vector<zorv_data::members::MemberRecord>> read_members(Space const& space);
// Every member and everyone here now, the person first, then those here, then by name.
std::vector<zorv_core::host::SpaceMember> members(Space const& space);
std::vector<zorv_core::host::Present> presence(Space const& space, std::string const& app);
std::vector<zorv_core::host::Pointer> pointers(Space const& space, std::string const& app);

// The live notes of a space kept in order until the window takes them (on its own thread,
// once a frame), for as long as the queue lives.
class NoteQueue {
public:
    static std::shared_ptr<NoteQueue> hearing(Space const& space);
    std::vector<live::LiveNote> take();

private:
    std::mutex m_lock;  // guards m_notes
    std::deque<live::LiveNote> m_notes;
    Subscription m_hearing;
};

}
