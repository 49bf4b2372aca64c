/*
 * Brings the folder, brief, member list and open apps of a space on this computer into step with
 * one body heard from the cloud. apply_news sorts the body first: kept values and a change of
 * reach end in a bare notification, while a snapshot or landing goes through place, the layout,
 * the brief and then the notification. The link must have taken in the body beforehand, since a
 * snapshot's apps and removals are read back from the link and not from the body.
 */
#include "host/cloud/news.h"

#include "core/app.h"
#include "host/cloud/link.h"
#include "host/live/people.h"
#include "host/space/generated.h"
#include "host/space/layout.h"
#include "host/space/person.h"
#include "host/space/place.h"

#include <algorithm>

namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;

namespace {

constexpr std::string_view themes = "themes";

// Where an app's folder lies, none for ids that are never placed here.
std::optional<std::filesystem::path> parent_of(space::Space const& space, std::string const& id) {
    // Tested before the app id rule, because themes lie in the space folder itself and not among
    // the apps.
    if (id == themes)
        return space.folder();
    // The id becomes part of a path, so one that is_app_id turns down gets no folder. The layout
    // is left out because place_seen_layout handles it.
    if (!zorv_core::app::is_app_id(id) || id == zorv_core::app::layout_app)
        return std::nullopt;
    return space.apps_dir();
}

}

void place(space::Space const& space, std::vector<protocol::AppState> const& apps, std::vector<std::string> const& removed) {
    for (auto const& app : apps)
        if (auto parent = parent_of(space, app.id))
            (void)space::place_app(space, *parent, app.id, Files(app.sources.files.begin(), app.sources.files.end()));  // the next news tries again
    // An empty set of files asks place_app to take the folder away.
    for (auto const& id : removed)
        if (auto parent = parent_of(space, id))
            (void)space::place_app(space, *parent, id, {});  // the next news tries again
}

bool touches_layout(protocol::Landed const& landed) {
    if (landed.own_layout)
        return true;
    auto const layout = std::string(zorv_core::app::layout_app);
    return std::any_of(landed.apps.begin(), landed.apps.end(), [&](auto const& a) { return a.id == layout; }) ||
           std::find(landed.removed.begin(), landed.removed.end(), layout) != landed.removed.end();
}

void apply_news(space::Space const& space, protocol::FromSpace const& body) {
    auto const& link = space.link();
    if (!link || space.is_closed())
        return;
    if (std::holds_alternative<protocol::Remembered>(body)) {
        space.notify(zorv_core::host::DataChange{{}, false});  // apps read their kept values again
        return;
    }
    auto const* query = std::get_if<protocol::QueryNews>(&body);
    // Id 0 marks a change of reach; a refusal of id 7, say, leaves this false and nothing more is
    // done for it here.
    bool const reach_changed = query && std::holds_alternative<protocol::query_news::Refused>(*query) &&
                               std::get<protocol::query_news::Refused>(*query).id == 0;
    auto const* news = std::get_if<protocol::SpaceNews>(&body);
    if (news && std::holds_alternative<protocol::Welcome>(*news))
        return;
    if (!news) {
        if (reach_changed)
            space.notify(zorv_core::host::DataChange{{}, true});
        return;
    }
    if (std::holds_alternative<protocol::Snapshot>(*news)) {
        place(space, link->snapshot().apps, link->removed_by_last_snapshot());
        space::place_seen_layout(space);
    } else if (auto const* landing = std::get_if<protocol::Landed>(news)) {
        place(space, landing->apps, landing->removed);
        if (touches_layout(*landing))
            space::place_seen_layout(space);
    }
    // The brief tells the apps and the chat setting: a landing of rows alone leaves it.
    auto const* landed = std::get_if<protocol::Landed>(news);
    bool const brief_changed = std::holds_alternative<protocol::Snapshot>(*news) ||
                               (landed && (!landed->apps.empty() || !landed->removed.empty() || landed->own_layout ||
                                           landed->chat_reads_data || landed->look));
    if (brief_changed)
        (void)space::write_space_brief(space);  // the next news writes it again
    // Comes after the placing and the brief, so that apps reading again find the folder as far on
    // as those writes got. A landing of rows alone gets here too.
    space.notify(zorv_core::host::DataChange{{}, true});
    // A snapshot or a new member list changes who the members are.
    if (!std::holds_alternative<protocol::Landed>(*news))
        if (auto members = space::read_members(space))
            space.people().keep_members(std::move(*members));
}

}
