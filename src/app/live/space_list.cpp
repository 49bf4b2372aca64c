// The space list: the spaces in the kept order, each with its home, built on the caller's
// thread or on the pool from copies, and what the cloud account and the settings read of it.
#include "app/live/controller.h"

#include "app/live/state.h"
#include "app/live/unopened.h"
#include "app/log.h"

#include "core/json.h"
#include "core/theme/presets.h"
#include "host/cloud/link.h"
#include "host/cloud/views.h"
#include "host/home.h"
#include "host/space/app_folders.h"
#include "host/space/layout.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

namespace {

std::vector<zorv_core::theme::ThemeSpec> with_kept(std::vector<zorv_core::theme::ThemeSpec> themes,
                                                   std::optional<zorv_core::theme::ThemeSpec> const& kept) {
    if (kept && !zorv_core::theme::ThemeSpec::find(themes, kept->id))
        themes.push_back(*kept);
    return themes;
}

}

// ---- the space list -------------------------------------------------------------------------

Result<std::vector<std::string>> Live::space_order() const {
    auto listed = m_state->host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    return space_file::in_order(m_state->preferences.spaces, *listed);
}

static workspace::Space entry_of(zorv_host::space::Space const& space, space_file::SpaceFile const& file,
                                std::vector<zorv_core::app::AppManifest> const& shown,
                                std::vector<zorv_core::theme::ThemeSpec> const& themes) {
    workspace::Space entry;
    entry.id = space.id();
    entry.name = file.name;
    entry.letter = file.letter;
    entry.color = file.color;
    entry.layout = file.layout;
    entry.theme = file.theme;
    entry.themes = themes;
    entry.opened = true;
    entry.in_cloud = space.in_cloud();
    // The store files a move to the cloud left here, kept until the person removes them.
    std::error_code left;
    entry.copy_left = fs::is_directory(space.folder() / "left-on-this-mac", left);
    entry.support_copy = std::holds_alternative<zorv_host::home::Support>(space.home());
    entry.layout_seen = zorv_host::space::layout_seen(space);
    auto const& link = space.link();
    if (link) {
        auto snapshot = link->snapshot();
        auto held = link->held_roles();
        entry.role = held.role;
        entry.my_app_roles = held.roles;
        entry.knows_my_roles = zorv_host::cloud::knows_my_roles(space);
        entry.chat_reads_data = snapshot.chat_reads_data;
        for (auto const& app : snapshot.apps)
            if (app.locked)
                entry.locked.push_back({app.manifest, app.users, zorv_core::roles::AppChangers::Members});
        // Each app role once, whether apps declare it or members only hold it (a role given
        // by name comes into being by being held), with the apps that need it.
        auto const roles = zorv_host::cloud::app_roles(space);
        for (auto const& named : roles.named) {
            workspace::AppRole role{named.name, {}, named.needed_by};
            for (auto const& [member, held] : roles.holders)
                if (std::find(held.begin(), held.end(), named.name) != held.end())
                    role.holders.push_back(member);
            entry.app_roles.push_back(std::move(role));
        }
        switch (link->reach()) {
        case zorv_host::home::HomeReach::NotAMember:
            entry.reach = workspace::SpaceReach::NotAMember;
            break;
        case zorv_host::home::HomeReach::Gone:
            entry.reach = workspace::SpaceReach::Gone;
            break;
        default:
            break;
        }
    } else {
        entry.role = zorv_core::roles::SpaceRole::Owner;
        entry.knows_my_roles = true;
    }
    for (auto const& id : file.apps) {
        auto manifest = std::find_if(shown.begin(), shown.end(), [&](auto const& m) { return m.id == id; });
        if (manifest == shown.end())
            continue;
        workspace::AppEntry app{*manifest, {}, zorv_core::roles::AppChangers::Members};
        if (link)
            if (auto state = link->app(id)) {
                app.users = state->users;
                app.changers = state->changers;
            }
        entry.apps.push_back(std::move(app));
    }
    return entry;
}

namespace {

using zorv_core::app::AppManifest;
using zorv_core::theme::ThemeSpec;

// The kept theme of all spaces, when it carries a theme file's content.
std::optional<ThemeSpec> kept_theme(preferences::KeptTheme const& theme) {
    if (!theme.file)
        return std::nullopt;
    auto spec = ThemeSpec::from_file(theme.choice.id, json::compact(*theme.file));
    if (!spec) {
        log::failed("the theme of all spaces was left out", spec.error());
        return std::nullopt;
    }
    return std::move(*spec);
}

// The apps drafted in a conversation of the space or named in `drafts`: not shown yet.
std::set<std::string> drafting_in(SpacesBuild const& in, zorv_host::space::Space const& space, std::string const& id) {
    std::set<std::string> drafting;
    if (auto records = in.chats->load_all(space.folder()))
        for (auto const& record : *records)
            if (record.drafts)
                drafting.insert(*record.drafts);
    for (auto const& [space_id, app] : in.drafts)
        if (space_id == id)
            drafting.insert(app);
    return drafting;
}

// Writes the apps' order back to the space's file when it differs from the kept one; the
// error when the file can't be rewritten (the file keeps its old order then).
std::optional<Error> keep_app_order(zorv_host::space::Space const& space, space_file::SpaceFile& file,
                                    std::vector<AppManifest> const& manifests) {
    auto kept_order = space_file::app_order(file.apps, manifests);
    if (kept_order == file.apps)
        return std::nullopt;
    auto written = file;
    written.apps = kept_order;
    if (auto saved = space_file::save_space_file(space, written); !saved)
        return saved.error();
    file.apps = std::move(kept_order);
    return std::nullopt;
}

std::vector<AppManifest> shown_apps(std::vector<AppManifest> const& manifests, std::set<std::string> const& drafting) {
    std::vector<AppManifest> shown;
    for (auto const& manifest : manifests)
        if (!drafting.count(manifest.id))
            shown.push_back(manifest);
    return shown;
}

// One build of the space list: what it reads, the themes every space is offered, and the
// entries and homes built so far.
class ListBuild {
public:
    explicit ListBuild(SpacesBuild const& in) : m_in(in), m_kept(kept_theme(in.theme)), m_built_in(zorv_core::theme::built_in()) {
        for (auto const& spec : m_built_in)
            offered().push_back({spec, std::nullopt});
    }

    // A space that doesn't open: its entry from its file, with the reason it didn't.
    void add_unopened(std::string const& id, Error const& why) {
        auto const folder = m_in.host->root() / "spaces" / id;
        auto file = space_file::space_file_in(id, folder);
        workspace::Space entry;
        entry.id = id;
        entry.name = file.name;
        entry.letter = file.letter;
        entry.color = file.color;
        entry.layout = file.layout;
        entry.theme = file.theme;
        entry.in_cloud = m_in.host->lives_in_cloud(id);
        entry.themes = with_kept(m_built_in, m_kept);
        entry.role = !entry.in_cloud ? zorv_core::roles::SpaceRole::Owner : zorv_core::roles::SpaceRole::Member;
        entry.unopened = unopened_sentence(why, folder);
        home::SpaceHome home;
        home.name = entry.name;
        home.facts = home::facts_of(entry.in_cloud, m_in.computer_name);
        home.unreached = home::Unreached{home::Unreached::Kind::DidNotOpen, false, entry.unopened};
        add(id, std::move(entry), std::move(home));
    }

    // An open space. One whose apps can't be read or whose file can't be rewritten is shown
    // with its reason, in its place; the others are still built.
    void add_opened(zorv_host::space::Space const& space, std::string const& id) {
        auto const drafting = drafting_in(m_in, space, id);
        auto file = space_file::space_file(space);
        auto manifests = zorv_host::space::apps(space);
        auto trouble = manifests ? keep_app_order(space, file, *manifests) : std::optional<Error>(manifests.error());
        auto const shown = manifests ? shown_apps(*manifests, drafting) : std::vector<AppManifest>{};
        auto entry = entry_of(space, file, shown, themes_of(space, id));
        auto home = home::home_of(space, entry, shown, m_in.computer_name, m_in.clients, m_in.icon_known);
        if (trouble) {
            log::failed("a space's apps weren't listed", *trouble);
            entry.unopened = "Its apps on this computer can't be read, so they can't show.";
            home.unreached = home::Unreached{home::Unreached::Kind::DidNotOpen, false, entry.unopened};
        }
        add(id, std::move(entry), std::move(home));
    }

    // The list with the kept theme offered in place of a theme of the same id.
    Spaces finished() && {
        if (m_kept) {
            auto same = std::find_if(offered().begin(), offered().end(), [&](auto const& o) { return o.spec.id == m_kept->id; });
            if (same != offered().end())
                same->spec = *m_kept;
            else
                offered().push_back({*m_kept, std::nullopt});
        }
        m_out.workspace.all_spaces.choice = m_in.theme.choice;
        return std::move(m_out);
    }

private:
    std::vector<workspace::OfferedTheme>& offered() { return m_out.workspace.all_spaces.offered; }

    // The themes a space offers: the built-in ones, its theme files (each also offered to all
    // spaces once) and the kept one.
    std::vector<ThemeSpec> themes_of(zorv_host::space::Space const& space, std::string const& id) {
        auto themes = m_built_in;
        for (auto const& theme_file : space_file::theme_files(space)) {
            if (std::none_of(offered().begin(), offered().end(), [&](auto const& o) { return o.spec.id == theme_file.spec.id; }))
                offered().push_back({theme_file.spec, id});
            themes.push_back(theme_file.spec);
        }
        return with_kept(std::move(themes), m_kept);
    }

    void add(std::string const& id, workspace::Space entry, home::SpaceHome home) {
        m_out.homes.emplace(id, std::move(home));
        m_out.workspace.spaces.push_back(std::move(entry));
    }

    SpacesBuild const& m_in;
    std::optional<ThemeSpec> m_kept;
    std::vector<ThemeSpec> m_built_in;
    Spaces m_out;
};

}

Result<Spaces> build_spaces(SpacesBuild const& in) {
    ListBuild list(in);
    auto listed = in.host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    for (auto const& id : space_file::in_order(in.kept_order, *listed)) {
        if (auto space = in.host->space(id))
            list.add_opened(*space, id);
        else
            list.add_unopened(id, space.error());
    }
    return std::move(list).finished();
}

Result<Spaces> Live::spaces(Drafts const& drafts) { return build_spaces(spaces_build(drafts)); }

Task<Result<Spaces>> Live::spaces_on_pool(Drafts const& drafts) {
    return spawn(m_state->pool, [in = spaces_build(drafts)] { return build_spaces(in); });
}

SpacesBuild Live::spaces_build(Drafts const& drafts) const {
    return {m_state->host, m_state->preferences.spaces, m_state->preferences.theme, mcp_client_names(), m_state->mac.computer_name, m_state->mac.icon_known, m_state->chats, drafts};
}

std::vector<std::pair<std::string, workspace::Lives>> Live::homes() {
    std::vector<std::pair<std::string, workspace::Lives>> out;
    auto order = space_order();
    if (!order)
        return out;
    for (auto const& id : *order)
        if (auto space = m_state->host->space(id))
            out.emplace_back(space_file::space_file(*space).name,
                             space->link() ? workspace::Lives::Cloud : workspace::Lives::ThisComputer);
    return out;
}

std::vector<std::string> Live::opened_from_cloud(std::vector<std::string> const& ids) {
    std::vector<std::string> out;
    for (auto const& id : ids)
        if (auto space = m_state->host->space(id); space && space->link())
            out.push_back(space->link()->cloud_id());
    return out;
}

}
