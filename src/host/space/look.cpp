/*
 * Reads and changes a space's name and look in one of two places, the cloud link or the local
 * store. Each function first asks whether the space is in the cloud and leaves the store alone if
 * so. A cloud change is sent as a request; a local one is compared with the kept definition,
 * applied, and then logged if it renames the space.
 */
#include "host/space/look.h"

#include "core/json.h"
#include "core/white_space.h"
#include "data/audit/audited.h"
#include "data/store/store.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/disk.h"
#include "host/host.h"
#include "host/space/errors.h"
#include "host/space/person.h"

namespace zorv_host::space {

using zorv_core::Error;
using zorv_core::Result;
using zorv_core::protocol::SpaceLook;

namespace {

constexpr std::size_t name_file_limit = 1 << 20;

// A file that can't be read or parsed, or has no usable name, gives none, so name() goes on to its
// next choice. Trimming serves only the test: " Team " comes back with its spaces, while "  "
// counts as no name.
std::optional<std::string> name_in_file(Space const& space) {
    auto text = disk::read_file(space.folder() / "space.json", name_file_limit);
    if (!text)
        return std::nullopt;
    auto value = zorv_core::json::parse(*text);
    if (!value)
        return std::nullopt;
    auto const* object = std::get_if<zorv_core::json::Object>(&value->data);
    auto const* name = object ? object->find("name") : nullptr;
    auto const* text_value = name ? std::get_if<std::string>(&name->data) : nullptr;
    if (!text_value || zorv_core::white_space::trimmed(*text_value).empty())
        return std::nullopt;
    return *text_value;
}

Result<void> set_cloud_look(Space const& space, SpaceLook const& look) {
    auto& link = *space.link();
    // The order matters: the request is said only over a reached link, and the link is told to
    // expect the look only once the saying succeeded. Otherwise the caller gets the link's own
    // note, or the general unreached text if it has none.
    if (link.reach() == home::HomeReach::Reached && link.say(cloud::LookRequest{look})) {
        link.expect_look(look);
        return {};
    }
    return tl::make_unexpected(Error::failed(link.note().value_or(cloud::unreached_text())));
}

}

std::string name(Space const& space) {
    if (space.in_cloud()) {
        if (auto look = space.link()->look())
            return look->name;
    }
    if (auto named = name_in_file(space))
        return std::move(*named);
    return space.id() == home_space ? "Personal" : space.id();
}

// For a local space, none can mean that the store didn't open, that the definition couldn't be
// read, or that no look is kept yet; callers can't tell these apart.
std::optional<SpaceLook> kept_look(Space const& space) {
    if (space.in_cloud())
        return space.link()->look();
    auto store = space.store();
    if (!store)
        return std::nullopt;
    auto definition = (*store)->space();
    if (!definition || !definition->value)
        return std::nullopt;
    return definition->value->look;
}

Result<void> set_look(Space const& space, SpaceLook const& look) {
    if (space.in_cloud())
        return set_cloud_look(space, look);
    auto store = ZORV_TRY(space.store());
    auto const old = ZORV_TRY(store->space().map_error(general));
    auto const& old_look = old.value ? old.value->look : std::nullopt;
    // With no look kept, the two sides differ, so a first look is written.
    if (old_look == look)
        return {};
    zorv_data::store::Apply change;
    // The definition is replaced as a whole, so the chat setting must be carried over; it is true
    // when there was no definition. old.at tells the store which version this change was made
    // from.
    change.space = zorv_data::store::SpaceChange{
        old.at, zorv_data::store::SpaceDefinition{look, old.value ? old.value->chat_reads_data : true}};
    auto const stamp = zorv_data::store::Stamp::make("zorv:host", "Call the space " + look.name);
    ZORV_TRY(store->apply(stamp, change).map_error(general));
    // Logged after apply succeeded, so a look that could not be written leaves no rename in the
    // log. A change that keeps the name adds no entry.
    if (old_look && old_look->name != look.name)
        ZORV_TRY(store->record(asker(space), zorv_data::audit::event::SpaceRenamed{look.name}).map_error(general));
    return {};
}

Result<void> record_rename(Space const& space, std::string const& name) {
    if (space.in_cloud())
        return {};
    auto store = ZORV_TRY(space.store());
    return store->record(asker(space), zorv_data::audit::event::SpaceRenamed{name}).map_error(general);
}

home::HomeReach home_reach(Space const& space) {
    // A space without a link has nothing to reach and counts as reached.
    return space.link() ? space.link()->reach() : home::HomeReach::Reached;
}

}
