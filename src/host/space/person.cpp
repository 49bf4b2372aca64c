#include "host/space/person.h"

#include "core/author.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/identity.h"
#include "host/space/inner.h"

namespace zorv_host::space {

zorv_core::host::Member me(Space const& space) {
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

void join(Space const& space) {
    space.people().join();
    if (auto const& link = space.link())
        link->join(space, space.services().cloud);
}

void look_at(Space const& space, std::optional<std::string> app) { space.people().look_at(std::move(app)); }

void look_away(Space const& space) { space.people().look_away(); }

bool stop_looking(Space const& space) { return space.people().stop_looking(); }

// The live transport keeps no queue of its own yet: what is said goes out as it is said.
void send_now(Space const&) {}

}
