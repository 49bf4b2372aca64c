#include "host/space/person.h"

#include "core/author.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/live.h"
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
    auto& people = space.people();
    // A cloud space's live messages go through its link; a space on this computer has its
    // store's own transport, which no one else hears.
    std::shared_ptr<zorv_data::store::Live> channel;
    if (auto const& link = space.link())
        channel = std::make_shared<cloud::LinkLive>(link);
    else if (auto store = sqlite_store(space))
        channel = (*store)->live();
    people.connect(std::move(channel), me(space));
    // The distinctive part first: the kernel keeps 15 bytes of a thread's name.
    people.start_pace(space.id().substr(0, 10) + "-live");
    people.join();
    if (auto const& link = space.link())
        link->join(space, space.services().cloud);
}

void look_at(Space const& space, std::optional<std::string> app) { space.people().look_at(std::move(app)); }

void look_away(Space const& space) { space.people().look_away(); }

bool stop_looking(Space const& space) { return space.people().stop_looking(); }

void send_now(Space const& space) {
    auto const gone = zorv_data::store::Envelope{me(space), "", zorv_data::store::LiveKind::Gone, "", nullptr}.encode();
    if (gone)
        space.people().send_now(*gone);
}

}
