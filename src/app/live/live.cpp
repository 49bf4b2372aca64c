#include "app/live/live.h"

#include "app/chat_loop/live_loop.h"
#include "app/json_file.h"
#include "app/live/kept_conversations.h"
#include "app/live/open_loops.h"
#include "app/log.h"
#include "app/time.h"

#include "check/syntax.h"
#include "core/atomic_file.h"
#include "core/data_root.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/mcp_settings.h"
#include "core/theme/presets.h"
#include "core/white_space.h"
#include "host/cloud/access.h"
#include "host/cloud/data_calls.h"
#include "host/cloud/link.h"
#include "host/cloud/moving.h"
#include "host/cloud/views.h"
#include "host/export/import_prepared.h"
#include "host/export/preview_export.h"
#include "host/home.h"
#include "host/identity.h"
#include "host/mcp/chat.h"
#include "host/mcp/hosted.h"
#include "host/space/app_folders.h"
#include "host/space/layout.h"
#include "host/space/look.h"
#include "host/space/unopened.h"
#include "host/system.h"
#include "host/turns/work_copy.h"
#include "host/turns/answer.h"
#include "runtime/compile/service.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

namespace {

std::string trimmed(std::string_view text) { return std::string(zorv_core::white_space::trimmed(text)); }

Error error_of(cloud::Problem const& problem) {
    return Error::failed(problem.text.empty() ? cloud::trouble(problem) : problem.text);
}

// The outermost phrase of an error, without its causes.
std::string outermost(Error const& error) {
    auto text = error.to_string();
    return text.substr(0, text.find(": "));
}

// The whole chain of an error, for a cloud problem that carries it.
cloud::Problem problem_of(Error const& error) { return cloud::failed(error.to_string()); }

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The sentence of a space that did not open, from the mark its failed open put first.
std::string unopened_sentence(Error const& error) {
    auto text = error.to_string();
    if (starts_with(text, zorv_host::space::unopened::unwritable))
        return "tallowin can't write to its folder on this computer, so it can't get its apps ready.";
    if (starts_with(text, zorv_host::space::unopened::unreadable))
        return "What it keeps on this computer can't be read, so nothing in it can show.";
    return "Something on this computer kept it from opening.";
}

// The checker's engine running its script in the compile service.
class ServiceEngine final : public zorv_check::syntax::Engine {
public:
    explicit ServiceEngine(std::shared_ptr<zorv_runtime::compile::CompileService> service) : m_service(std::move(service)) {}
    Result<json::Value, std::string> call(std::string function, std::vector<json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

std::vector<zorv_core::theme::ThemeSpec> with_kept(std::vector<zorv_core::theme::ThemeSpec> themes,
                                                   std::optional<zorv_core::theme::ThemeSpec> const& kept) {
    if (kept && !zorv_core::theme::ThemeSpec::find(themes, kept->id))
        themes.push_back(*kept);
    return themes;
}

}

// ---- approvals and tokens -------------------------------------------------------------------

mcp::Asking mcp::Asking::make(Pool const& wakes) {
    auto [sender, receiver] = zorv_agent::channel::make<AskedOfThePerson>(wakes);
    return {std::move(sender), std::move(receiver)};
}

void mcp::Sheets::ask(zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) {
    // When the window's end is gone the request is dropped here, and with it the reply,
    // which the server reads as no answer at once.
    m_sender.send(AskedOfThePerson{std::move(asked), std::move(reply)});
}

std::string mcp::KeychainTokens::account(std::string const& client) const { return client + " for " + m_root.string(); }

Result<void> mcp::KeychainTokens::keep(std::string const& client, std::string const& token) {
    return m_secrets->keep(account(client), token);
}

Result<std::optional<std::string>> mcp::KeychainTokens::read(std::string const& client) {
    return m_secrets->read(account(client));
}

Result<void> mcp::KeychainTokens::forget(std::string const& client) { return m_secrets->forget(account(client)); }

// ---- window data ----------------------------------------------------------------------------

ChatModel& ShellData::chat_mut(std::string const& space) { return chats[space]; }

Drafts ShellData::drafts() const {
    Drafts out;
    for (auto const& [space, model] : chats)
        for (auto const& conversation : model.conversations)
            if (conversation.drafts)
                out.emplace_back(space, *conversation.drafts);
    return out;
}

// ---- opening --------------------------------------------------------------------------------

zorv_core::host::Member member_of(preferences::Preferences const& preferences, Mac const& mac) {
    auto name = trimmed(preferences.name ? *preferences.name : mac.full_name);
    if (name.empty())
        name = mac.computer_name;
    return zorv_core::host::Member::make(preferences.member.value_or(""), name);
}

std::string in_words(Error const& error, std::string_view what, std::string fallback) {
    log::failed(what, error);
    return fallback;
}

std::string in_words(zorv_host::apps::Failure const& failure, std::string_view what, std::string fallback) {
    if (auto const* refusal = std::get_if<zorv_host::apps::Refusal>(&failure))
        return refusal->sentence;
    return in_words(std::get<Error>(failure), what, std::move(fallback));
}

Result<std::unique_ptr<Live>> Live::open(Opening opening) {
    std::unique_ptr<Live> live(new Live());
    auto& root = opening.root;
    live->m_mac = std::move(opening.mac);
    live->m_pool = opening.pool;
    live->m_chats = opening.chats ? std::move(opening.chats) : conversations::none();
    live->m_approval_wait = opening.approval_wait;
    live->m_loops = std::make_shared<OpenLoops>();
    auto& preferences = live->m_preferences;

    // 1. The settings; unreadable ones give the defaults, their bytes copied beside.
    auto opened_settings = preferences::open(root);
    preferences = std::move(opened_settings.preferences);
    // 2. This computer's member id: the settings' own, else the one kept apart from them,
    // else a new one; whether the settings must be written for it.
    auto const kept_member = preferences::kept_member_id(root);
    bool made_member = false;
    if (!preferences.member && kept_member) {
        preferences.member = kept_member;
        made_member = true;
    }
    auto const [member_id, new_member] = preferences.member_id();
    made_member = made_member || new_member;
    if (kept_member != member_id)
        if (auto kept = preferences::keep_member_id(root, member_id); !kept)
            log::failed("your member id could not be kept apart from the settings", kept.error());
    if (opened_settings.unreadable) {
        auto const file = (root / "settings.json").string();
        auto const member_said = new_member ? "with a new member id" : "with your member id kept";
        if (opened_settings.kept_as) {
            made_member = true;  // the fresh settings, with the member id, replace the damaged file
            log::failed("your settings could not be read",
                        file + " is damaged: its bytes are kept in " + opened_settings.kept_as->string() +
                            " and the settings start afresh, " + member_said);
        } else {
            // The damaged bytes could not be copied: the file is left as it is.
            log::failed("your settings could not be read",
                        file + " is damaged and is left as it is; the settings start afresh, " + std::string(member_said));
            made_member = false;
        }
    }
    // 3. The person's member entry.
    auto member = member_of(preferences, live->m_mac);
    // 4. The folder of all spaces.
    auto spaces_dir = root / "spaces";
    std::error_code ec;
    fs::create_directories(spaces_dir, ec);
    if (ec)
        return tl::unexpected(Error::from(ec).context("create " + spaces_dir.string()));
    // 5. The host.
    zorv_host::space::Services services;
    services.program = opening.program;
    services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
    services.identity = zorv_host::Identity::of(member);
    services.pictures = live->m_mac.pictures;
    services.clock = zorv_host::system::SystemClock::shared();
    services.compiler = opening.compiler ? opening.compiler : zorv_runtime::compile::CompileService::start({});
    services.frontend = opening.frontend ? opening.frontend
                                         : std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<ServiceEngine>(services.compiler));
    auto host = zorv_host::Host::make(root, std::move(services));
    // The cloud client: the host's own, over the cloud access just made, unless one is given.
    live->m_cloud = opening.cloud ? std::move(opening.cloud) : cloud::of_host(host);
    // 6. Name this device.
    host->name_this_device(live->m_mac.computer_name);
    // 7. The spaces; a first start makes "home".
    auto listed = host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    if (listed->empty()) {
        auto made = host->open_space(zorv_host::home_space, true);
        if (!made)
            return tl::unexpected(made.error());
    }
    // 8. A kept cloud session is still being read (the window reads the keyring later).
    live->m_cloud->await_kept_session();
    // 9. The cloud address: the kept one, else the starting one (ZORV_CLOUD or the built-in one).
    auto const starting = cloud::starting_address();
    if (!live->m_cloud->reach_at(preferences.cloud.value_or(starting))) {
        preferences.cloud.reset();
        auto reached = live->m_cloud->reach_at(starting);
        if (!reached)
            return tl::unexpected(error_of(reached.error()));
    }
    // 10. The spaces again.
    listed = host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    // 11. The space to show.
    if (std::find(listed->begin(), listed->end(), preferences.space) == listed->end()) {
        auto order = space_file::in_order(preferences.spaces, *listed);
        preferences.space = order.empty() ? std::string(zorv_host::home_space) : order.front();
    }
    // 12. Open it; the window shows its reason when it doesn't.
    if (auto chosen = host->space(preferences.space); !chosen)
        log::failed("the chosen space didn't open", chosen.error());
    // 13. Keep a new member id.
    if (made_member)
        if (auto saved = preferences.save(root); !saved)
            return tl::unexpected(saved.error());
    // 14. The shared host and the chat's MCP listener.
    live->m_host = std::move(host);
    auto default_root = zorv_core::data_root::chosen({nullptr, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
    live->m_chat_mcp = std::make_shared<zorv_host::mcp::ChatMcp>(zorv_host::mcp::hosted(live->m_host, default_root),
                                                                zorv_host::mcp::http::Limits{}, live->m_approval_wait);
    // 15. The agent hub and its thread.
    auto agents = zorv_agent::hub::AgentHub::make(std::move(opening.agents));
    if (!agents)
        return tl::unexpected(Error::from(agents.error()).context("start the agent hub"));
    live->m_agents.emplace(std::move(*agents));
    // 16. The approval channel.
    live->m_asking = mcp::Asking::make(opening.ui ? opening.ui : opening.pool);
    // 17. No MCP server and no setup yet.
    return live;
}

Live::~Live() {
    if (m_host)
        m_host->close();
}

zorv_agent::channel::Receiver<AskedOfThePerson> Live::take_asking() { return std::move(m_asking.receiver); }

Result<void> Live::set_person(std::string const& name) {
    m_preferences.name = trimmed(name);
    if (auto saved = m_preferences.save(root()); !saved)
        return saved;
    m_host->introduce(member_of(m_preferences, m_mac));
    return {};
}

bool Live::is_first_launch() {
    if (m_preferences.welcomed)
        return false;
    auto listed = m_host->spaces();
    if (!listed || listed->size() != 1)
        return false;
    auto home = m_host->home();
    if (!home)
        return false;
    auto apps = zorv_host::space::apps(*home);
    if (!apps || !apps->empty())
        return false;
    auto records = m_chats->load_all(home->folder());
    return records && records->empty();
}

// ---- the space list -------------------------------------------------------------------------

Result<std::vector<std::string>> Live::space_order() const {
    auto listed = m_host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    return space_file::in_order(m_preferences.spaces, *listed);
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
        entry.knows_my_roles = link->member_id().has_value();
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

Result<Spaces> build_spaces(SpacesBuild const& in) {
    auto const& drafts = in.drafts;
    using zorv_core::theme::ThemeSpec;
    Spaces out;
    auto& offered = out.workspace.all_spaces.offered;
    // The kept theme of all spaces, when it carries a theme file's content.
    std::optional<ThemeSpec> kept;
    if (auto const& file = in.theme.file) {
        auto spec = ThemeSpec::from_file(in.theme.choice.id, json::compact(*file));
        if (spec)
            kept = std::move(*spec);
        else
            log::failed("the theme of all spaces was left out", spec.error());
    }
    auto const& clients = in.clients;
    auto built_in = zorv_core::theme::built_in();
    for (auto const& spec : built_in)
        offered.push_back({spec, std::nullopt});
    auto listed = in.host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    auto order = space_file::in_order(in.kept_order, *listed);
    for (auto const& id : order) {
        auto space = in.host->space(id);
        if (!space) {
            auto file = space_file::space_file_in(id, in.host->root() / "spaces" / id);
            workspace::Space entry;
            entry.id = id;
            entry.name = file.name;
            entry.letter = file.letter;
            entry.color = file.color;
            entry.layout = file.layout;
            entry.theme = file.theme;
            entry.in_cloud = in.host->lives_in_cloud(id);
            entry.themes = with_kept(built_in, kept);
            entry.role = !entry.in_cloud ? zorv_core::roles::SpaceRole::Owner : zorv_core::roles::SpaceRole::Member;
            entry.unopened = unopened_sentence(space.error());
            home::SpaceHome home;
            home.name = entry.name;
            home.facts = home::facts_of(entry.in_cloud, in.computer_name);
            home.unreached = home::Unreached{home::Unreached::Kind::DidNotOpen, false, entry.unopened};
            out.homes.emplace(id, std::move(home));
            out.workspace.spaces.push_back(std::move(entry));
            continue;
        }
        // A space whose apps can't be read or whose file can't be rewritten is shown with
        // its reason, in its place; the others are still built.
        auto records = in.chats->load_all(space->folder());
        std::set<std::string> drafting;
        if (records)
            for (auto const& record : *records)
                if (record.drafts)
                    drafting.insert(*record.drafts);
        for (auto const& [space_id, app] : drafts)
            if (space_id == id)
                drafting.insert(app);
        auto file = space_file::space_file(*space);
        auto manifests = zorv_host::space::apps(*space);
        std::optional<Error> trouble;
        if (!manifests) {
            trouble = manifests.error();
        } else {
            auto kept_order = space_file::app_order(file.apps, *manifests);
            if (kept_order != file.apps) {
                auto written = file;
                written.apps = kept_order;
                if (auto saved = space_file::save_space_file(*space, written); !saved)
                    trouble = saved.error();
                else
                    file.apps = std::move(kept_order);
            }
        }
        std::vector<zorv_core::app::AppManifest> shown;
        if (manifests)
            for (auto const& manifest : *manifests)
                if (!drafting.count(manifest.id))
                    shown.push_back(manifest);
        auto themes = built_in;
        for (auto const& theme_file : space_file::theme_files(*space)) {
            if (std::none_of(offered.begin(), offered.end(), [&](auto const& o) { return o.spec.id == theme_file.spec.id; }))
                offered.push_back({theme_file.spec, id});
            themes.push_back(theme_file.spec);
        }
        auto entry = entry_of(*space, file, shown, with_kept(std::move(themes), kept));
        auto home = home::home_of(*space, entry, shown, in.computer_name, clients, in.icon_known);
        if (trouble) {
            log::failed("a space's apps weren't listed", *trouble);
            entry.unopened = "Its apps on this computer can't be read, so they can't show.";
            home.unreached = home::Unreached{home::Unreached::Kind::DidNotOpen, false, entry.unopened};
        }
        out.homes.emplace(id, std::move(home));
        out.workspace.spaces.push_back(std::move(entry));
    }
    if (kept) {
        auto same = std::find_if(offered.begin(), offered.end(), [&](auto const& o) { return o.spec.id == kept->id; });
        if (same != offered.end())
            same->spec = *kept;
        else
            offered.push_back({*kept, std::nullopt});
    }
    out.workspace.all_spaces.choice = in.theme.choice;
    return out;
}

Result<Spaces> Live::spaces(Drafts const& drafts) { return build_spaces(spaces_build(drafts)); }

Task<Result<Spaces>> Live::spaces_on_pool(Drafts const& drafts) {
    return spawn(m_pool, [in = spaces_build(drafts)] { return build_spaces(in); });
}

SpacesBuild Live::spaces_build(Drafts const& drafts) const {
    return {m_host, m_preferences.spaces, m_preferences.theme, mcp_client_names(), m_mac.computer_name, m_mac.icon_known, m_chats, drafts};
}

std::vector<std::pair<std::string, workspace::Lives>> Live::homes() {
    std::vector<std::pair<std::string, workspace::Lives>> out;
    auto order = space_order();
    if (!order)
        return out;
    for (auto const& id : *order)
        if (auto space = m_host->space(id))
            out.emplace_back(space_file::space_file(*space).name,
                             space->link() ? workspace::Lives::Cloud : workspace::Lives::ThisComputer);
    return out;
}

std::vector<std::string> Live::opened_from_cloud(std::vector<std::string> const& ids) {
    std::vector<std::string> out;
    for (auto const& id : ids)
        if (auto space = m_host->space(id); space && space->link())
            out.push_back(space->link()->cloud_id());
    return out;
}

// ---- spaces and apps ------------------------------------------------------------------------

std::string Live::free_space_id(fs::path const& root, std::string const& name) {
    return space_file::unique_id(space_file::slug(trimmed(name), "space"), root / "spaces");
}

Result<std::string> Live::create_space(std::string const& name, std::string const& letter, std::string const& color) {
    auto given = trimmed(name);
    if (given.empty())
        return tl::unexpected(Error::failed("a space needs a name"));
    auto id = free_space_id(root(), given);
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    auto space = m_host->create_space(id);
    if (!space)
        return tl::unexpected(space.error());
    space_file::SpaceFile file;
    file.name = given;
    file.letter = space_file::letter_of(letter, given);
    file.color = color;
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return tl::unexpected(saved.error());
    order->push_back(id);
    m_preferences.spaces = std::move(*order);
    if (auto chosen = choose_space(id); !chosen)
        return tl::unexpected(chosen.error());
    return id;
}

Result<void> Live::edit_space(std::string const& id, std::string const& name, std::string const& letter,
                              std::string const& color) {
    auto given = trimmed(name);
    if (given.empty())
        return tl::unexpected(Error::failed("a space needs a name"));
    auto space = m_host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file(*space);
    bool renamed = given != file.name;
    file.name = given;
    file.letter = space_file::letter_of(letter, given);
    file.color = color;
    if (space->link()) {
        // The cloud takes the look first (and logs a new name there); a refusal leaves the
        // file as it was.
        auto sent = zorv_host::space::set_look(*space, {file.name, file.letter, file.color});
        if (!sent)
            return sent;
    }
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return saved;
    // The rename goes to the activity log only once the new name is kept.
    if (renamed && !space->link())
        return zorv_host::space::record_rename(*space, given);
    return {};
}

Result<std::string> Live::remove_space(std::string const& id) {
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    auto at = std::find(order->begin(), order->end(), id);
    if (at == order->end())
        return tl::unexpected(Error::failed("there is no space " + id));
    auto folder = root() / "spaces" / id;
    // Closing lets go of the store before its folder moves; when the Trash refuses the
    // folder, the space opens again at once so that its apps go on running.
    m_host->close_space(id);
    auto trashed = m_mac.trash ? m_mac.trash(folder) : tl::unexpected(Error::failed("there is no Trash on this computer"));
    if (!trashed) {
        if (auto reopened = m_host->space(id); !reopened)
            log::failed("a space that stayed didn't open again", reopened.error());
        return tl::unexpected(trashed.error());
    }
    auto index = static_cast<std::size_t>(at - order->begin());
    order->erase(at);
    if (order->empty()) {
        auto made = m_host->create_space(zorv_host::home_space);
        if (!made)
            return tl::unexpected(made.error());
        order->push_back(zorv_host::home_space);
    }
    if (m_preferences.space == id)
        m_preferences.space = (*order)[index == 0 ? 0 : std::min(index - 1, order->size() - 1)];
    m_preferences.spaces = std::move(*order);
    if (auto saved = m_preferences.save(root()); !saved)
        return tl::unexpected(saved.error());
    return m_preferences.space;
}

Result<void> Live::choose_space(std::string const& id) {
    auto listed = m_host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    if (std::find(listed->begin(), listed->end(), id) == listed->end())
        return tl::unexpected(Error::failed("there is no space " + id));
    m_preferences.space = id;
    return m_preferences.save(root());
}

Result<void> Live::reorder_spaces(std::vector<std::string> const& ids) {
    auto listed = m_host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    // When the order cannot be written the one in memory stays the one on disk, so that
    // the window never shows an order the next start would not have.
    auto before = m_preferences.spaces;
    m_preferences.spaces = space_file::in_order(ids, *listed);
    auto saved = m_preferences.save(root());
    if (!saved)
        m_preferences.spaces = std::move(before);
    return saved;
}

Result<void> Live::keep_opened_space(std::string const& id) {
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    if (std::find(order->begin(), order->end(), id) == order->end())
        order->push_back(id);
    m_preferences.spaces = std::move(*order);
    return choose_space(id);
}

Result<void> Live::choose_layout(std::string const& id, LayoutPreset layout) {
    auto space = m_host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    file.layout = layout;
    return space_file::save_space_file(*space, file);
}

Result<void> Live::set_own_theme(zorv_host::Host& host, std::string const& id, std::optional<zorv_core::theme::ThemeChoice> choice) {
    auto space = host.space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    file.theme = std::move(choice);
    return space_file::save_space_file(*space, file);
}

Result<void> Live::keep_theme(std::string const& id, zorv_core::theme::ThemeChoice const& choice) {
    return set_own_theme(*m_host, id, choice);
}

Result<void> Live::keep_theme_of_all_spaces(zorv_core::theme::ThemeChoice const& choice) {
    std::optional<json::Value> content;
    auto order = space_order();
    if (choice.id == m_preferences.theme.choice.id && m_preferences.theme.file) {
        content = m_preferences.theme.file;
    } else {
        if (!order)
            return tl::unexpected(order.error());
        for (auto const& id : *order) {
            auto space = m_host->space(id);
            if (!space)
                continue;
            for (auto const& file : space_file::theme_files(*space)) {
                if (file.spec.id != choice.id)
                    continue;
                auto parsed = json::parse(file.text);
                if (!parsed)
                    return tl::unexpected(Error::failed(parsed.error().to_string()).context("read the theme " + choice.id));
                content = std::move(*parsed);
                break;
            }
            if (content)
                break;
        }
    }
    m_preferences.theme = {choice, std::move(content)};
    if (auto saved = m_preferences.save(root()); !saved)
        return saved;
    if (!order)
        return tl::unexpected(order.error());
    for (auto const& id : *order) {
        auto space = m_host->space(id);
        if (!space)
            continue;
        auto file = space_file::space_file_in(space->id(), space->folder());
        if (!file.theme)
            continue;
        file.theme.reset();
        if (auto saved = space_file::save_space_file(*space, file); !saved)
            return saved;
    }
    return {};
}

Task<cloud::Answer<std::string>> Live::open_cloud_space(cloud::CloudSpace const& cloud_space) {
    // A space already here (opened before, its order not kept) is that space again.
    if (auto here = space_from_cloud(cloud_space.id))
        return ready(cloud::Answer<std::string>(*here));
    space_file::SpaceFile file;
    file.name = cloud_space.name;
    file.letter = space_file::letter_of(cloud_space.letter, cloud_space.name);
    file.color = cloud_space.color;
    auto id = free_space_id(root(), cloud_space.name);
    return spawn(m_pool, [host = m_host, client = m_cloud, id, cloud_id = cloud_space.id, file]() -> cloud::Answer<std::string> {
        auto opened = client->open_space(*host, id, cloud_id, std::nullopt);
        if (!opened)
            return tl::unexpected(opened.error());
        auto folder = host->space_dir(id);
        if (!folder)
            return tl::unexpected(problem_of(folder.error()));
        if (auto saved = space_file::save_space_file_in(*folder, file); !saved)
            return tl::unexpected(problem_of(saved.error()));
        return id;
    });
}

Task<cloud::Answer<std::string>> Live::create_cloud_space(std::string const& name, std::string const& letter,
                                                          std::string const& color) {
    space_file::SpaceFile file;
    file.name = trimmed(name);
    file.letter = space_file::letter_of(letter, file.name);
    file.color = color;
    auto id = free_space_id(root(), file.name);
    return spawn(m_pool, [host = m_host, client = m_cloud, id, file]() -> cloud::Answer<std::string> {
        auto made = client->make_space(*host, id, {file.name, file.letter, file.color});
        if (!made)
            return tl::unexpected(made.error());
        auto folder = host->space_dir(id);
        if (!folder)
            return tl::unexpected(problem_of(folder.error()));
        if (auto saved = space_file::save_space_file_in(*folder, file); !saved)
            return tl::unexpected(problem_of(saved.error()));
        return id;
    });
}

Result<void> Live::reorder_apps(std::string const& id, std::vector<std::string> const& ids) {
    auto space = m_host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    auto manifests = zorv_host::space::apps(*space);
    if (!manifests)
        return tl::unexpected(manifests.error());
    file.apps = space_file::app_order(ids, *manifests);
    return space_file::save_space_file(*space, file);
}

namespace {

// The app's name for messages: its manifest's, or its id.
std::string app_name_of(zorv_host::Host& host, std::string const& space_id, std::string const& app) {
    if (auto space = host.space(space_id))
        if (auto manifest = zorv_host::space::app(*space, app))
            return manifest->name;
    return app;
}

}

Task<Result<void, std::string>> Live::remove_app(std::string const& space_id, std::string const& app) {
    return spawn(m_pool, [host = m_host, chats = m_chats, space_id, app]() -> Result<void, std::string> {
        auto name = app_name_of(*host, space_id, app);
        auto fallback = name + " stays. Try again.";
        auto space = host->space(space_id);
        if (!space)
            return tl::unexpected(in_words(space.error(), "an app stayed", fallback));
        auto removed = zorv_host::apps::remove_app(*space, app, zorv_host::turns::answer_turn);
        if (!removed)
            return tl::unexpected(in_words(removed.error(), "an app stayed", fallback));
        auto records = chats->load_all(space->folder());
        if (!records) {
            log::failed("a conversation about a removed app stayed", records.error());
            return {};
        }
        for (auto const& record : *records) {
            if (!conversations::about_only(record, app))
                continue;
            if (auto gone = chats->remove(space->folder(), record.id); !gone) {
                log::failed("a conversation about a removed app stayed", gone.error());
            } else if (auto copy = zorv_host::turns::remove_work_copy(*space, record.id); !copy) {
                log::failed("a conversation about a removed app stayed", copy.error());
            }
            // Not being a member and the space being gone show on the space itself.
            if (space->link())
                if (auto dropped = drop_in_cloud(*space, record.id); !dropped && !dropped.error().quiet)
                    log::failed("a conversation about a removed app stayed in tallowin cloud", dropped.error().text);
        }
        return {};
    });
}

Task<Result<void, std::string>> Live::rename_app(std::string const& space_id, std::string const& app, std::string const& name) {
    return spawn(m_pool, [host = m_host, space_id, app, name]() -> Result<void, std::string> {
        auto current = app_name_of(*host, space_id, app);
        auto fallback = current + " keeps its name. Try again.";
        auto space = host->space(space_id);
        if (!space)
            return tl::unexpected(in_words(space.error(), "an app kept its name", fallback));
        auto renamed = zorv_host::apps::rename_app(*space, app, name, zorv_host::turns::answer_turn);
        if (!renamed)
            return tl::unexpected(in_words(renamed.error(), "an app kept its name", fallback));
        return {};
    });
}

Result<void> keep_pages(zorv_host::space::Space const& space, std::string const& app, zorv_core::pages::PageHistory const& history) {
    auto file = space_file::space_file_in(space.id(), space.folder());
    auto kept = file.pages.find(app);
    if (kept != file.pages.end() && kept->second.pages == history.pages && kept->second.at == history.at)
        return {};
    file.pages[app] = history;
    return space_file::save_space_file(space, file);
}

std::optional<zorv_core::pages::PageHistory> kept_pages(zorv_host::space::Space const& space, std::string const& app) {
    auto file = space_file::space_file_in(space.id(), space.folder());
    auto kept = file.pages.find(app);
    if (kept == file.pages.end())
        return std::nullopt;
    return kept->second;
}

Result<std::string> Live::open_support_copy(std::string const& reference) {
    auto id = m_cloud->open_support_copy(*m_host, reference);
    if (!id)
        return tl::unexpected(error_of(id.error()));
    auto space = m_host->space(*id);
    if (!space)
        return tl::unexpected(space.error());
    auto look = zorv_host::space::kept_look(*space);
    space_file::SpaceFile file;
    file.name = (look ? look->name : std::string("A space")) + ", sent to support";
    file.letter = space_file::letter_of("", file.name);
    file.color = "graphite";
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return tl::unexpected(saved.error());
    if (auto kept = keep_opened_space(*id); !kept)
        return tl::unexpected(kept.error());
    return *id;
}

// ---- cloud spaces and members ----------------------------------------------------------------

std::optional<std::string> Live::cloud_id_of(std::string const& space_id) const {
    if (auto space = m_host->space(space_id); space && space->link())
        return space->link()->cloud_id();
    return std::nullopt;
}

Task<cloud::Answer<std::vector<cloud::CloudSpace>>> Live::cloud_spaces() {
    return spawn(m_pool, [client = m_cloud] { return client->spaces(); });
}

std::vector<std::pair<std::string, std::string>> Live::kept_from_cloud() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    auto listed = m_host->spaces();
    if (!listed)
        return pairs;
    for (auto const& id : *listed)
        if (auto cloud_id = cloud_id_of(id))
            pairs.emplace_back(id, *cloud_id);
    return pairs;
}

std::optional<std::string> Live::space_from_cloud(std::string const& cloud_id) const {
    for (auto const& [local, kept] : kept_from_cloud())
        if (kept == cloud_id)
            return local;
    return std::nullopt;
}

Task<cloud::Answer<std::vector<Live::Member>>> Live::cloud_space_members(std::string const& space_id) {
    auto cloud_id = cloud_id_of(space_id);
    std::map<std::string, std::string> colors;
    if (auto space = m_host->space(space_id); space && space->link())
        for (auto const& member : space->link()->snapshot().members)
            colors.emplace(member.member.id, member.member.color);
    return spawn(m_pool, [client = m_cloud, cloud_id, colors]() -> cloud::Answer<std::vector<Member>> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud has members to list"));
        auto account = client->account();
        auto listed = client->members(*cloud_id);
        if (!listed)
            return tl::unexpected(listed.error());
        std::vector<Member> members;
        for (auto const& member : *listed) {
            auto color = colors.find(member.id);
            members.push_back({member.id, member.name, member.role, member.joined_at,
                               color == colors.end() ? std::nullopt : std::optional(color->second), account && account->id == member.id});
        }
        return members;
    });
}

cloud::Answer<std::string> Live::inviting_to(zorv_host::Host& host, std::string const& space_id) {
    if (auto space = host.space(space_id); space && space->link())
        return space->link()->cloud_id();
    return tl::unexpected(cloud::failed("only a space in tallowin cloud takes invitations"));
}

Task<cloud::Answer<cloud::Invitation>> Live::invite_to_cloud_space(std::string const& space_id, cloud::InvitationAsked const& asked) {
    return spawn(m_pool, [client = m_cloud, to = inviting_to(*m_host, space_id), asked]() -> cloud::Answer<cloud::Invitation> {
        if (!to)
            return tl::unexpected(to.error());
        return client->invite(*to, asked);
    });
}

Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> Live::cloud_invitations(std::string const& space_id) {
    return spawn(m_pool, [client = m_cloud, to = inviting_to(*m_host, space_id)]() -> cloud::Answer<std::vector<cloud::OpenInvitation>> {
        if (!to)
            return tl::unexpected(to.error());
        return client->invitations(*to);
    });
}

Task<cloud::Answer<void>> Live::take_back_cloud_invitation(std::string const& space_id, std::string const& invitation) {
    return spawn(m_pool, [client = m_cloud, to = inviting_to(*m_host, space_id), invitation]() -> cloud::Answer<void> {
        if (!to)
            return tl::unexpected(to.error());
        return client->take_back_invitation(*to, invitation);
    });
}

Task<cloud::Answer<std::vector<cloud::Offered>>> Live::waiting_cloud_invitations() {
    return spawn(m_pool, [client = m_cloud] { return client->waiting_invitations(); });
}

Task<cloud::Answer<cloud::Offered>> Live::find_cloud_invitation(std::string const& code) {
    return spawn(m_pool, [client = m_cloud, code] { return client->find_invitation(code); });
}

Task<cloud::Answer<std::string>> Live::accept_cloud_offer(cloud::Offered const& offered) {
    return spawn(m_pool, [host = m_host, client = m_cloud, kept = kept_from_cloud(), offered]() -> cloud::Answer<std::string> {
        auto joined = client->accept(offered);
        if (!joined)
            return tl::unexpected(joined.error());
        return kept_on_this_mac(*host, *client, kept, *joined, offered.role);
    });
}

Task<cloud::Answer<void>> Live::leave_cloud_space(std::string const& space_id) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id)]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud is left"));
        auto account = client->account();
        if (!account)
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::SignedOut, {}});
        return client->remove_member(*cloud_id, account->id);
    });
}

Task<cloud::Answer<void>> Live::remove_cloud_member(std::string const& space_id, std::string const& member) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), member]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud has members to remove"));
        return client->remove_member(*cloud_id, member);
    });
}

namespace {
constexpr char const* no_roles = "only a space in tallowin cloud has roles";
}

Task<cloud::Answer<void>> Live::give_cloud_role(std::string const& space_id, std::string const& member, zorv_core::roles::SpaceRole role) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), member, role]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->give_role(*cloud_id, member, role);
    });
}

Task<cloud::Answer<void>> Live::hold_cloud_app_role(std::string const& space_id, std::string const& member, std::string const& role,
                                                    bool hold) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), member, role, hold]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->hold_app_role(*cloud_id, member, role, hold);
    });
}

Task<cloud::Answer<void>> Live::hand_cloud_space_on(std::string const& space_id, std::string const& member) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), member]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->hand_on(*cloud_id, member);
    });
}

Task<cloud::Answer<void>> Live::choose_cloud_users(std::string const& space_id, std::string const& app, zorv_core::roles::AppUsers users) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), app, users = std::move(users)]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->choose_users(*cloud_id, app, users);
    });
}

Task<cloud::Answer<void>> Live::choose_cloud_changers(std::string const& space_id, std::string const& app,
                                                      zorv_core::roles::AppChangers changers) {
    return spawn(m_pool, [client = m_cloud, cloud_id = cloud_id_of(space_id), app, changers]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->choose_changers(*cloud_id, app, changers);
    });
}

cloud::Answer<std::string> Live::kept_on_this_mac(zorv_host::Host& host, cloud::Client& client,
                                                  std::vector<std::pair<std::string, std::string>> const& kept,
                                                  cloud::CloudSpace const& space,
                                                  std::optional<zorv_core::roles::SpaceRole> joined_as) {
    for (auto const& [local, cloud_id] : kept)
        if (cloud_id == space.id)
            return local;
    auto id = free_space_id(host.root(), space.name);
    if (auto opened = client.open_space(host, id, space.id, joined_as); !opened)
        return tl::unexpected(opened.error());
    space_file::SpaceFile file;
    file.name = space.name;
    file.letter = space_file::letter_of(space.letter, space.name);
    file.color = space.color;
    auto folder = host.space_dir(id);
    if (!folder)
        return tl::unexpected(problem_of(folder.error()));
    if (auto saved = space_file::save_space_file_in(*folder, file); !saved)
        return tl::unexpected(problem_of(saved.error()));
    return id;
}

// ---- data safety and carrying --------------------------------------------------------------

Task<cloud::Answer<zorv_host::exports::FilesHeld>> Live::files_held(std::string const& space_id, std::vector<std::string> apps) {
    auto space = m_host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt, unopened,
                          apps = std::move(apps)]() -> cloud::Answer<zorv_host::exports::FilesHeld> {
        if (unopened)
            return tl::unexpected(*unopened);
        if (space->in_cloud()) {
            auto held = zorv_host::cloud::measure_export(*space, apps);
            if (!held)
                return tl::unexpected(cloud::problem_of(held.error()));
            return *held;
        }
        auto held = zorv_host::exports::files_held(*space, apps);
        if (!held)
            return tl::unexpected(problem_of(held.error()));
        return *held;
    });
}

Task<cloud::Answer<std::pair<zorv_host::exports::Exported, fs::path>>> Live::export_space(std::string const& space_id,
                                                                                             std::vector<std::string> apps,
                                                                                             bool with_files, fs::path folder) {
    using Answer = cloud::Answer<std::pair<zorv_host::exports::Exported, fs::path>>;
    auto space = m_host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    auto now = std::max<std::int64_t>(0, m_host->services().clock->now_ms());
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt, unopened, apps = std::move(apps), with_files,
                          folder = std::move(folder), now]() -> Answer {
        if (unopened)
            return tl::unexpected(*unopened);
        // A cloud space's export is the service's, which keeps it in the space's activity.
        std::optional<zorv_host::exports::Exported> exported;
        if (space->in_cloud()) {
            auto answer = zorv_host::cloud::export_data(*space, apps, !with_files);
            if (!answer)
                return tl::unexpected(cloud::problem_of(answer.error()));
            exported = std::move(*answer);
        } else {
            auto answer = zorv_host::exports::export_space(*space, apps, !with_files);
            if (!answer)
                return tl::unexpected(problem_of(answer.error()));
            exported = std::move(*answer);
        }
        auto saved = zorv_host::exports::save_export(*space, folder, now, *exported);
        if (!saved)
            return tl::unexpected(problem_of(saved.error()));
        return std::make_pair(std::move(*exported), std::move(*saved));
    });
}

Task<cloud::Answer<std::vector<zorv_data::audit::AuditEntry>>> Live::activity_log(std::string const& space_id) {
    auto space = m_host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt,
                          unopened]() -> cloud::Answer<std::vector<zorv_data::audit::AuditEntry>> {
        if (unopened)
            return tl::unexpected(*unopened);
        // A cloud space's log is the service's.
        if (space->in_cloud()) {
            auto answer = zorv_host::cloud::activity_log(*space);
            if (!answer)
                return tl::unexpected(cloud::problem_of(answer.error()));
            return std::move(*answer);
        }
        auto log = zorv_host::exports::activity_log(*space);
        if (!log)
            return tl::unexpected(problem_of(log.error()));
        return std::move(*log);
    });
}

Task<Result<void, zorv_host::turns::UndoFailure>> Live::undo_space_change(std::string const& space_id, std::uint64_t change) {
    auto space = m_host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = space.error().to_string();
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt, unopened,
                          change]() -> Result<void, zorv_host::turns::UndoFailure> {
        if (unopened)
            return tl::unexpected(zorv_host::turns::UndoFailure{zorv_host::turns::undo_failure::Failed{*unopened}});
        return zorv_host::turns::try_undo_change(*space, change);
    });
}

// ---- imports --------------------------------------------------------------------------------

namespace {

std::optional<zorv_host::space::Space> opened_for_import(zorv_host::Host& host, std::string const& space_id) {
    auto space = host.space(space_id);
    if (space)
        return std::move(*space);
    log::failed("the space wasn't opened for importing", space.error());
    return std::nullopt;
}

// Which tables already hold ids the previewed export would keep. A cloud space asks the
// service; when it refuses or fails, the log keeps its reason and the person reads the
// cloud's sentence. A space on this computer answers from its store in the host's words.
Result<std::set<std::pair<std::string, std::string>>, std::string> colliding_for_preview(
    zorv_host::space::Space const& space, std::vector<zorv_data::import::preview::CandidateIds> const& candidates) {
    namespace ex = zorv_host::exports;
    if (!space.in_cloud()) {
        std::vector<ex::IdCandidate> asked;
        for (auto const& candidate : candidates)
            asked.push_back(ex::IdCandidate{candidate.app, candidate.table, candidate.ids});
        auto colliding = ex::colliding_tables(space, asked);
        if (colliding)
            return std::move(*colliding);
        log::failed("import IDs weren't checked", colliding.error());
        return tl::unexpected(colliding.error().to_string());
    }
    std::vector<zorv_host::cloud::IdsToCheck> asked;
    for (auto const& candidate : candidates) {
        zorv_host::cloud::IdsToCheck table{candidate.app, candidate.table, {}};
        for (auto id : candidate.ids)
            if (ex::preserves_row_id(ex::IntegerRange::Bits53, id))
                table.ids.push_back(id);
        if (!table.ids.empty())
            asked.push_back(std::move(table));
    }
    if (asked.empty())
        return std::set<std::pair<std::string, std::string>>{};
    auto answer = zorv_host::cloud::colliding_ids(space, asked);
    if (answer)
        return std::move(*answer);
    auto problem = cloud::problem_of(answer.error());
    if (problem.kind == cloud::Problem::Kind::Refused || problem.kind == cloud::Problem::Kind::Failed)
        log::failed("import IDs weren't checked", problem.text);
    return tl::unexpected(cloud::trouble(problem));
}

}

Task<Result<safety::ImportFile, std::string>> Live::read_import_file(std::string const& space_id, std::filesystem::path path) {
    using Answer = Result<safety::ImportFile, std::string>;
    auto space = opened_for_import(*m_host, space_id);
    return spawn(m_pool, [space = std::move(space), path = std::move(path)]() -> Answer {
        if (!space)
            return tl::unexpected(std::string(safety::unopened_for_import));
        auto parsed = zorv_data::import::parse::parse_path(path.string());
        if (!parsed)
            return tl::unexpected(std::move(parsed.error()));
        std::optional<std::filesystem::path> folder;
        if (path.has_parent_path())
            folder = path.parent_path();
        auto files = zorv_host::exports::import_file_check(*space, folder);
        return safety::ImportFile{path.filename().string(), std::move(folder), std::move(*parsed), std::move(files)};
    });
}

Task<cloud::Answer<zorv_host::exports::ImportSchema>> Live::import_schema(std::string const& space_id) {
    auto space = m_host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = outermost(space.error());
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt,
                          unopened]() -> cloud::Answer<zorv_host::exports::ImportSchema> {
        if (unopened)
            return tl::unexpected(cloud::failed(*unopened));
        auto schema = zorv_host::exports::import_schema(*space);
        if (!schema)
            return tl::unexpected(cloud::failed(outermost(schema.error())));
        return std::move(*schema);
    });
}

Task<Result<zorv_data::import::preview::ExportPreview, std::string>> Live::preview_import_export(std::string const& space_id,
                                                                                                safety::ExportToPreview source,
                                                                                                zorv_host::exports::ImportSchema schema,
                                                                                                bool shared) {
    using Answer = Result<zorv_data::import::preview::ExportPreview, std::string>;
    auto space = opened_for_import(*m_host, space_id);
    return spawn(m_pool, [space = std::move(space), source = std::move(source), schema = std::move(schema), shared]() -> Answer {
        if (!space)
            return tl::unexpected(std::string(safety::unopened_for_import));
        zorv_data::import::values::ConversionSettings settings;
        settings.zone = time::local_zone();
        settings.shared = shared;
        zorv_data::import::parse::Export exported{source.tables, source.space, source.exported_at};
        auto colliding = [&space = *space](std::vector<zorv_data::import::preview::CandidateIds> const& candidates) {
            return colliding_for_preview(space, candidates);
        };
        return zorv_host::exports::preview_export(*space, source.folder, exported, schema, std::move(settings), colliding);
    });
}

Task<Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> Live::import_data(
    std::string const& space_id, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
    std::vector<zorv_data::import::preview::TablePreview> tables) {
    using Answer = Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>;
    auto space = m_host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = outermost(space.error());
    return spawn(m_pool, [space = space ? std::optional(*space) : std::nullopt, unopened, request_id = std::move(request_id),
                          files = std::move(files), intent = std::move(intent), tables = std::move(tables)]() -> Answer {
        if (unopened)
            return tl::unexpected(zorv_host::exports::ImportProblem(Error::failed(*unopened)));
        return zorv_host::exports::import_prepared(*space, request_id, files, intent, tables);
    });
}

namespace {
cloud::Progress progress_of(Live::ProgressSender const& sender) {
    return [sender](cloud::Moving moving) { (void)sender.send(std::move(moving)); };
}
}

Task<cloud::Answer<bool>> Live::move_to_cloud(std::string const& space_id, ProgressSender progress) {
    std::optional<zorv_core::protocol::SpaceLook> look;
    if (auto space = m_host->space(space_id)) {
        auto file = space_file::space_file(*space);
        look = zorv_core::protocol::SpaceLook{file.name, file.letter, file.color};
    }
    return spawn(m_pool, [host = m_host, client = m_cloud, space_id, look, progress = std::move(progress)]() mutable -> cloud::Answer<bool> {
        auto sender = std::move(progress);
        if (!look)
            return tl::unexpected(cloud::failed("the space " + space_id + " didn't open"));
        auto moved = client->move_to_cloud(*host, space_id, *look, progress_of(sender));
        if (!moved)
            return tl::unexpected(moved.error());
        // The conversations go along; the move has succeeded whatever becomes of them.
        if (auto there = host->space(space_id); there && there->link())
            zorv_mac::chat_loop::kept::keep_every_conversation_in_cloud(*conversations_in_cloud(*there));
        return true;
    });
}

Task<cloud::Answer<Live::Brought>> Live::bring_to_this_mac(std::string const& space_id, ProgressSender progress) {
    std::optional<zorv_core::protocol::SpaceLook> look;
    if (auto space = m_host->space(space_id)) {
        auto file = space_file::space_file(*space);
        look = zorv_core::protocol::SpaceLook{file.name, file.letter, file.color};
    }
    auto new_id = free_space_id(root(), look ? look->name : space_id);
    return spawn(m_pool, [host = m_host, client = m_cloud, space_id, new_id, look,
                          progress = std::move(progress)]() mutable -> cloud::Answer<Brought> {
        auto sender = std::move(progress);
        auto brought = client->bring_to_this_mac(*host, space_id, new_id, progress_of(sender));
        if (!brought)
            return tl::unexpected(brought.error());
        auto kept = *brought ? *brought : look;
        if (!kept)
            return tl::unexpected(cloud::failed("the space " + space_id + " has no name to bring"));
        return Brought{new_id, *kept};
    });
}

Task<cloud::Answer<cloud::SentToSupport>> Live::send_to_support(std::string const& space_id, ProgressSender progress) {
    return spawn(m_pool, [host = m_host, client = m_cloud, space_id, progress = std::move(progress)]() mutable {
        auto sender = std::move(progress);
        return client->send_to_support(*host, space_id, progress_of(sender));
    });
}

std::optional<fs::path> Live::copy_left_on_this_mac(std::string const& space) const {
    return zorv_host::cloud::copy_left_on_this_mac(*m_host, space);
}

Result<void> Live::keep_brought_space(Brought const& brought) {
    auto space = m_host->space(brought.id);
    if (!space)
        return tl::unexpected(space.error());
    space_file::SpaceFile file;
    file.name = brought.look.name;
    file.letter = space_file::letter_of(brought.look.letter, file.name);
    file.color = brought.look.color;
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return saved;
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    if (std::find(order->begin(), order->end(), brought.id) == order->end())
        order->push_back(brought.id);
    m_preferences.spaces = std::move(*order);
    return m_preferences.save(root());
}

// ---- window data ----------------------------------------------------------------------------

std::string Live::cloud_address() const { return m_cloud->address().value_or(cloud::starting_address()); }

Result<std::map<std::string, ChatModel>> Live::chats() {
    auto listed = m_host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    std::map<std::string, ChatModel> out;
    for (auto const& id : *listed) {
        auto& model = out[id];
        auto records = m_chats->load_all(root() / "spaces" / id);
        if (!records)
            continue;
        for (auto const& record : *records)
            model.conversations.push_back({record.id, record.title, record.drafts, record.color, record.icon});
    }
    return out;
}

std::optional<conversations::Record> Live::record(std::string const& space_id, std::string const& id) {
    auto space = m_host->space(space_id);
    if (!space)
        return std::nullopt;
    auto records = m_chats->load_all(space->folder());
    if (!records)
        return std::nullopt;
    for (auto const& record : *records)
        if (record.id == id)
            return record;
    return std::nullopt;
}

std::shared_ptr<zorv_mac::chat_loop::ChatLoop> Live::chat_loop(std::string const& space_id, zorv_mac::chat_loop::record::Record record,
                                                               zorv_agent::channel::Sender<model::chat::Conversation> snapshots,
                                                               Pool executor) {
    auto space = m_host->space(space_id);
    if (!space)
        return nullptr;
    auto cloud = space->link() ? conversations_in_cloud(*space) : nullptr;
    auto id = record.id;
    auto loop = zorv_mac::chat_loop::for_live(*this, space_id, std::move(record), std::move(snapshots), std::move(executor),
                                              std::move(cloud));
    if (loop)
        m_loops->add(space_id, id, loop);
    return loop;
}

Task<std::vector<zorv_mac::chat_loop::record::Record>> Live::conversations_from_cloud(std::string const& space_id,
                                                                                      std::set<std::string> running) {
    return spawn(m_pool, [host = m_host, loops = m_loops, space_id,
                          running = std::move(running)]() -> std::vector<zorv_mac::chat_loop::record::Record> {
        auto space = host->space(space_id);
        if (!space || !space->link())
            return {};
        auto conversations = conversations_in_cloud(*space);
        // The given ids are the window's at the call; the loops made since are asked too.
        return zorv_mac::chat_loop::kept::brought_from_cloud(*conversations, [&](std::string const& id) {
            return running.count(id) > 0 || loops->open(space_id, id);
        });
    });
}

Result<ShellData> Live::data() {
    using zorv_core::agent::AgentKind;
    auto rows = settings::AgentsSettings::looking({AgentKind::ClaudeCode, AgentKind::Codex, AgentKind::Antigravity});
    settings::AgentsSettings agents{rows, m_preferences.agent};
    auto built = spaces({});
    if (!built)
        return tl::unexpected(built.error());
    ShellData data;
    data.workspace = std::move(built->workspace);
    data.homes = std::move(built->homes);
    auto& model = data.settings;
    model.agents = agents;
    model.root = root();
    model.computer_name = m_mac.computer_name;
    model.cloud = cloud();
    model.fault_reports = m_preferences.fault_reports;
    model.check_for_updates = m_preferences.check_for_updates;
    model.week_start = m_preferences.week_start;
    model.first_weekday = m_mac.first_weekday;
    model.mcp = mcp();
    model.version = m_mac.version;
    if (auto published = kept_published())
        for (auto const* update : published->up_to(m_mac.version))
            model.release_notes.push_back(*update);
    data.welcome = welcome::WelcomeModel::of(agents);
    auto chats_now = chats();
    if (!chats_now)
        return tl::unexpected(chats_now.error());
    data.chats = std::move(*chats_now);
    return data;
}

Result<void> Live::keep_published(feed::Published const& published) {
    return zorv_core::atomic_file::write(root() / "updates.json", json_file::text(feed::to_json(published)));
}

std::optional<feed::Published> Live::kept_published() const {
    auto bytes = json_file::read(root() / "updates.json");
    if (!bytes)
        return std::nullopt;
    auto published = feed::Published::read(*bytes);
    if (!published)
        return std::nullopt;
    return std::move(*published);
}

// ---- the cloud account ----------------------------------------------------------------------

account::CloudModel Live::cloud() {
    account::CloudModel model;
    model.address = cloud_address();
    if (auto signed_in = m_cloud->account())
        model.signed_in = account::signed_in::Account{signed_in->name, signed_in->email, m_cloud->kept_account_picture(),
                                                      signed_in->device};
    for (auto const& [name, lives] : homes())
        if (lives == workspace::Lives::Cloud)
            model.spaces_there.push_back(name);
    return model;
}

cloud::Answer<bool> Live::set_cloud_address(std::string const& text) {
    if (auto reached = m_cloud->reach_at(text); !reached)
        return tl::unexpected(reached.error());
    auto now = m_cloud->address().value_or(cloud::starting_address());
    if (m_preferences.cloud == now)
        return false;
    auto before = std::exchange(m_preferences.cloud, now);
    if (auto saved = m_preferences.save(root()); !saved) {
        // The host goes back to the address the settings still hold.
        m_preferences.cloud = before;
        (void)m_cloud->reach_at(before.value_or(cloud::starting_address()));
        return tl::unexpected(problem_of(saved.error()));
    }
    return true;
}

Task<account::CloudReach> Live::check_cloud() {
    return spawn(m_pool, [client = m_cloud] {
        return client->check_reach() ? account::CloudReach::Reachable : account::CloudReach::Unreachable;
    });
}

Task<cloud::Answer<cloud::Account>> Live::sign_in_by_name(std::string const& name) {
    return spawn(m_pool, [client = m_cloud, secrets = m_mac.cloud_secrets, root = root(), name = trimmed(name),
                          device = m_mac.computer_name]() -> cloud::Answer<cloud::Account> {
        auto signed_in = client->sign_in_by_name(name, device);
        if (!signed_in)
            return tl::unexpected(signed_in.error());
        if (secrets)
            account::kept_in_the_keychain(*client, root, *secrets, *signed_in);
        return signed_in->account;
    });
}

Task<cloud::Answer<std::optional<cloud::Account>>> Live::sign_in_with_google() {
    using Answer = cloud::Answer<std::optional<cloud::Account>>;
    auto begun = m_cloud->begin_web_sign_in();
    if (!begun)
        return ready<Answer>(tl::unexpected(begun.error()));
    if (!m_mac.web_sign_in)
        return ready<Answer>(std::optional<cloud::Account>{});
    auto [task, promise] = pending<Answer>();
    m_mac.web_sign_in(begun->open, [promise = promise, pool = m_pool, client = m_cloud, secrets = m_mac.cloud_secrets, root = root(),
                                    device = m_mac.computer_name, begun = *begun](std::optional<std::string> callback) {
        if (!callback) {
            promise.set(std::optional<cloud::Account>{});
            return;
        }
        boost::asio::post(pool, [promise, client, secrets, root, device, begun, callback = *callback] {
            auto signed_in = client->finish_web_sign_in(begun, callback, device);
            if (!signed_in) {
                promise.set(tl::unexpected(signed_in.error()));
                return;
            }
            if (secrets)
                account::kept_in_the_keychain(*client, root, *secrets, *signed_in);
            promise.set(std::optional(signed_in->account));
        });
    });
    return std::move(task);
}

Task<std::optional<std::filesystem::path>> Live::fetch_account_picture() {
    return spawn(m_pool, [client = m_cloud] { return client->account_picture(); });
}

Task<bool> Live::sign_out_of_cloud() {
    auto entry = account::keychain_entry(*m_cloud, root());
    return spawn(m_pool, [client = m_cloud, secrets = m_mac.cloud_secrets, entry] {
        client->sign_out();
        if (entry && secrets)
            if (auto forgot = secrets->forget(*entry); !forgot)
                log::failed("the sign-in to tallowin cloud couldn't be removed from the system keyring", forgot.error());
        return true;
    });
}

Task<cloud::Answer<cloud::Account>> Live::check_cloud_session() {
    auto entry = account::keychain_entry(*m_cloud, root());
    return spawn(m_pool, [client = m_cloud, secrets = m_mac.cloud_secrets, entry] {
        auto answer = client->check_session();
        if (!answer && answer.error().kind == cloud::Problem::Kind::SignedOut && entry && secrets)
            (void)secrets->forget(*entry);
        return answer;
    });
}

// ---- MCP ------------------------------------------------------------------------------------

Task<zorv_host::mcp::McpServer> Live::starting_mcp() {
    auto default_root = zorv_core::data_root::chosen({nullptr, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
    auto tokens = std::make_shared<mcp::KeychainTokens>(root(), m_mac.mcp_secrets);
    auto sheets = std::make_shared<mcp::Sheets>(m_asking.sender);
    zorv_host::mcp::ServerOptions options;
    options.approval_wait = m_approval_wait;
    return spawn(m_pool, [host = m_host, default_root, tokens, sheets, bridge = m_mac.bridge, options] {
        return zorv_host::mcp::McpServer::start(zorv_host::mcp::hosted(host, default_root), tokens, sheets, bridge, options);
    });
}

void Live::keep_mcp_server(zorv_host::mcp::McpServer server) {
    m_mcp_server = std::make_shared<zorv_host::mcp::McpServer>(std::move(server));
}

void Live::set_mcp_port(std::uint16_t port) {
    if (!m_mcp_server)
        return;
    if (auto kept = m_mcp_server->set_port(port); !kept)
        log::failed("the MCP server's port wasn't kept", kept.error());
}

void Live::keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed) {
    m_mcp_setup = mcp_model::Setup{allowed.client.name, allowed.command, allowed.entry, allowed.token, allowed.client.id};
}

Task<Result<zorv_host::mcp::AllowedClient, std::string>> Live::allow_mcp_client(std::string const& name,
                                                                                std::vector<std::string> spaces) {
    using Answer = Result<zorv_host::mcp::AllowedClient, std::string>;
    if (!m_mcp_server)
        return ready<Answer>(tl::unexpected(std::string("tallowin is still getting its MCP server ready. Try again in a moment.")));
    return spawn(m_pool, [server = m_mcp_server, name, spaces = std::move(spaces)]() -> Answer { return server->allow(name, spaces); });
}

Task<std::optional<std::string>> Live::revoke_mcp_client(std::string const& id) {
    // The way to connect a client whose access goes is no longer worth showing.
    if (m_mcp_setup && m_mcp_setup->client == id)
        m_mcp_setup.reset();
    if (!m_mcp_server)
        return ready<std::optional<std::string>>(std::nullopt);
    return spawn(m_pool, [server = m_mcp_server, id]() -> std::optional<std::string> {
        auto revoked = server->revoke(id);
        if (revoked)
            return std::nullopt;
        log::failed("an MCP client's token wasn't removed from the system keyring", revoked.error());
        return revoked.error();
    });
}

Task<Result<void, std::string>> Live::undo_mcp_change(std::string const& space, std::int64_t commit) {
    if (!m_mcp_server)
        return ready<Result<void, std::string>>({});
    if (commit < 0)
        return ready<Result<void, std::string>>(tl::unexpected(std::string("That change isn't in the space's history.")));
    return spawn(m_pool, [server = m_mcp_server, space, commit]() -> Result<void, std::string> {
        return server->undo(space, static_cast<std::uint64_t>(commit));
    });
}

std::optional<std::string> Live::reach_with_mcp_client(std::string const& client, std::string const& space, bool reach) {
    if (!m_mcp_server)
        return std::nullopt;
    auto clients = m_mcp_server->clients();
    auto found = std::find_if(clients.begin(), clients.end(), [&](auto const& c) { return c.id == client; });
    if (found == clients.end())
        return std::nullopt;
    auto spaces = found->spaces;
    spaces.erase(std::remove(spaces.begin(), spaces.end(), space), spaces.end());
    if (reach)
        spaces.push_back(space);
    auto kept = m_mcp_server->set_spaces(client, spaces);
    if (kept)
        return std::nullopt;
    log::failed("the spaces an MCP client reaches weren't kept", kept.error());
    return kept.error();
}

std::optional<std::string> Live::let_mcp_client_write(std::string const& client, bool writes) {
    if (!m_mcp_server)
        return std::nullopt;
    auto kept = m_mcp_server->set_writes(client, writes);
    if (kept)
        return std::nullopt;
    log::failed("what an MCP client may do wasn't kept", kept.error());
    return kept.error();
}

std::optional<std::string> Live::let_mcp_client_ask_first(std::string const& client, bool asks_first) {
    if (!m_mcp_server)
        return std::nullopt;
    auto kept = m_mcp_server->set_asks_first(client, asks_first);
    if (kept)
        return std::nullopt;
    log::failed("whether an MCP client asks first wasn't kept", kept.error());
    return kept.error();
}

Task<Result<void, std::string>> Live::let_chat_read_data(std::string const& space_id, bool allowed) {
    return spawn(m_pool, [host = m_host, client = m_cloud, space_id, allowed]() -> Result<void, std::string> {
        auto space = host->space(space_id);
        // A space on this computer is always read by the chat's agent.
        auto done = !space            ? cloud::Answer<void>(tl::unexpected(problem_of(space.error())))
                    : !space->link() ? cloud::Answer<void>(tl::unexpected(cloud::failed("only a space in tallowin cloud keeps whether the chat's agent reads its data")))
                                     : client->let_chat_read_data(*space, allowed);
        if (done)
            return {};
        log::failed("Chat's agent reading a space's data wasn't changed", error_of(done.error()));
        return tl::unexpected(std::string("tallowin cloud didn't hear this, so nothing changed. Try again once the space is reached."));
    });
}

Task<cloud::Answer<Live::CloudMcp>> Live::fetch_cloud_mcp() {
    return spawn(m_pool, [client = m_cloud]() -> cloud::Answer<CloudMcp> {
        CloudMcp out;
        auto spaces = client->spaces();
        if (!spaces)
            return tl::unexpected(spaces.error());
        for (auto const& space : *spaces)
            out.spaces.push_back({space.id, space.name});
        auto clients = client->mcp_clients();
        if (!clients)
            return tl::unexpected(clients.error());
        for (auto const& mcp_client : *clients)
            out.clients.push_back(mcp_model::cloud_client_row(mcp_client));
        return out;
    });
}

Task<cloud::Answer<mcp_model::CloudClientRow>> Live::update_cloud_mcp_client(std::string const& id, cloud::McpClientPatch const& patch) {
    return spawn(m_pool, [client = m_cloud, id, patch]() -> cloud::Answer<mcp_model::CloudClientRow> {
        auto updated = client->update_mcp_client(id, patch);
        if (!updated)
            return tl::unexpected(updated.error());
        return mcp_model::cloud_client_row(*updated);
    });
}

Task<cloud::Answer<void>> Live::revoke_cloud_mcp_client(std::string const& id) {
    return spawn(m_pool, [client = m_cloud, id] { return client->revoke_mcp_client(id); });
}

Task<Result<void, std::string>> Live::undo_cloud_mcp_change(std::string const& space, std::int64_t commit) {
    return spawn(m_pool, [client = m_cloud, space, commit]() -> Result<void, std::string> {
        auto undone = client->undo_mcp_change(space, commit);
        if (!undone) {
            auto kind = undone.error().kind;
            if (kind == cloud::Problem::Kind::Refused || kind == cloud::Problem::Kind::Failed)
                log::failed("a remote MCP change wasn't undone", undone.error().text);
            return tl::unexpected(cloud::trouble(undone.error()));
        }
        if (*undone)
            return tl::unexpected(**undone);
        return {};
    });
}

std::map<std::string, std::string> Live::mcp_client_names() const {
    std::map<std::string, std::string> names;
    if (m_mcp_server)
        for (auto const& client : m_mcp_server->clients())
            names.emplace(client.id, client.name);
    return names;
}

mcp_model::McpModel Live::mcp() {
    using mcp_model::ServerState;
    auto address = cloud_address();
    bool signed_in = m_cloud->account().has_value();
    if (!m_mcp_server)
        return mcp_model::McpModel::starting(zorv_core::mcp_settings::port_in(root()), address, signed_in);
    mcp_model::McpModel model;
    auto status = m_mcp_server->status();
    model.state = std::visit(
        [](auto const& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, zorv_host::mcp::NoClient>)
                return ServerState::WaitingForClient;
            else if constexpr (std::is_same_v<S, zorv_host::mcp::Answering>)
                return ServerState::Answering;
            else
                return ServerState::PortTaken;
        },
        status);
    model.address = mcp_model::local_address(zorv_host::mcp::port_of(status));
    if (auto order = space_order())
        for (auto const& id : *order)
            if (auto space = m_host->space(id))
                model.spaces.push_back({id, space_file::space_file(*space).name});
    for (auto const& client : m_mcp_server->clients()) {
        mcp_model::ClientRow row;
        row.id = client.id;
        row.name = client.name;
        row.spaces = client.spaces;
        row.allowed_at_ms = client.allowed_at_ms < 0 ? 0 : static_cast<std::uint64_t>(client.allowed_at_ms);
        row.writes = client.writes;
        row.asks_first = client.asks_first;
        for (auto const& change : m_mcp_server->changes(client.id, 5)) {
            auto choice = std::find_if(model.spaces.begin(), model.spaces.end(), [&](auto const& c) { return c.id == change.space; });
            row.changes.push_back({change.space, choice == model.spaces.end() ? change.space : choice->name, change.intent,
                                   static_cast<std::int64_t>(change.id), change.at < 0 ? 0 : static_cast<std::uint64_t>(change.at),
                                   change.undone, change.undoable});
        }
        model.clients.push_back(std::move(row));
    }
    model.port = m_mcp_server->port();
    model.setup = m_mcp_setup;
    model.cloud = mcp_model::CloudMcpModel::for_address(address, signed_in);
    return model;
}

}
