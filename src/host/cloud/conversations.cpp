/*
 * Reads and writes a cloud space's conversations with one blocking request per call. The four
 * functions share a pattern: a space without a link is answered on the spot; otherwise
 * space_carrier gives a carrier with a time-out suited to the call, path_of builds the address
 * path, and one verb of the carrier does the rest. Nothing is held between calls.
 */
#include "host/cloud/conversations.h"

#include "core/protocol/state_json.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/cloud/spaces.h"
#include "host/space/look.h"

namespace zorv_host::cloud {

namespace {
// Needs a space with a link, which each caller checks first. An empty id gives the list's path:
// cloud id "s1" gives "/spaces/s1/conversations", and with id "c7" "/spaces/s1/conversations/c7".
std::string path_of(space::Space const& space, std::string const& id) {
    auto path = "/spaces/" + segment(space.link()->cloud_id()) + "/conversations";
    if (!id.empty())
        path += "/" + segment(id);
    return path;
}
}

// A space on this computer keeps its conversations here, so these answer without a request.

Cloud<std::vector<zorv_core::protocol::KeptConversation>> kept_conversations(space::Space const& space) {
    if (!space.link())
        return std::vector<zorv_core::protocol::KeptConversation>{};
    auto const carrier = ZORV_TRY(space_carrier(space, short_call));
    auto const answer = ZORV_TRY(carrier.get_json(path_of(space, "")));
    return carrier.as(answer, zorv_core::protocol::read_kept_conversations);
}

Cloud<zorv_core::json::Value> kept_conversation(space::Space const& space, std::string const& id) {
    if (!space.link())
        return tl::make_unexpected(
            CloudProblem::failed("the space " + space::name(space) + " keeps its conversations on this computer"));
    auto const carrier = ZORV_TRY(space_carrier(space, long_call));
    // The limit is passed because the default, json_limit, stops at 10 MiB.
    return carrier.get_json(path_of(space, id), {}, conversation_limit);
}

Cloud<void> keep_conversation(space::Space const& space, std::string const& id, zorv_core::json::Value const& record) {
    if (!space.link())
        return {};
    auto const carrier = ZORV_TRY(space_carrier(space, long_call));
    return carrier.put_json(path_of(space, id), record);
}

Cloud<void> drop_conversation(space::Space const& space, std::string const& id) {
    if (!space.link())
        return {};
    auto const carrier = ZORV_TRY(space_carrier(space, short_call));
    // No known statuses are passed, so a 404 comes back as Refused.
    return carrier.delete_knowing(path_of(space, id));
}

}
