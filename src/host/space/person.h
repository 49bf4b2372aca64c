// person: who this computer's person is in a space: as a member, as the asker of audited
// changes, and as the author of the turns they make; and their presence in its live layer.
#pragma once

#include "core/host.h"
#include "data/audit/log.h"
#include "host/space.h"

#include <optional>
#include <string>

namespace zorv_host::space {

// The signed-in cloud account in a cloud space with a session, else the identity's member.
zorv_core::host::Member me(Space const& space);
// me() and this computer's device name.
zorv_data::audit::Asker asker(Space const& space);
// "person:" and me()'s id.
std::string person(Space const& space);

// Joins the live layer (again) as the identity's current member.
void join(Space const& space);
void look_at(Space const& space, std::optional<std::string> app);
void look_away(Space const& space);
// Ends the looking; true when the person was looking and the others are to hear so.
bool stop_looking(Space const& space);
// Tells the others at once, on the caller's thread, that the person is gone (at quit,
// when the pace thread is not waited for).
void send_now(Space const& space);

}
