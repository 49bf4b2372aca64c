#include "app/live/live.h"

#include "app/live/state.h"
#include "app/json_file.h"
#include "app/log.h"

#include "check/syntax.h"
#include "core/atomic_file.h"
#include "core/data_root.h"
#include "core/json.h"
#include "core/white_space.h"
#include "host/cloud/access.h"
#include "host/home.h"
#include "host/identity.h"
#include "host/mcp/chat.h"
#include "host/mcp/hosted.h"
#include "host/space/app_folders.h"
#include "host/space/generated.h"
#include "host/system.h"
#include "host/typing/worker.h"
#include "runtime/compile/service.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

std::string trimmed(std::string_view text) { return std::string(zorv_core::white_space::trimmed(text)); }

Error error_of(cloud::Problem const& problem) {
    return Error::failed(problem.text.empty() ? cloud::trouble(problem) : problem.text);
}

std::string outermost(Error const& error) {
    auto text = error.to_string();
    return text.substr(0, text.find(": "));
}

cloud::Problem problem_of(Error const& error) { return cloud::failed(error.to_string()); }

namespace {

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

}

// ---- opening --------------------------------------------------------------------------------

namespace {
// The name of the cloud account signed in, when one is.
std::optional<std::string> account_name(Live::State const& state) {
    if (auto account = state.cloud ? state.cloud->account() : std::nullopt)
        return account->name;
    return std::nullopt;
}
}

zorv_core::host::Member member_of(preferences::Preferences const& preferences, Mac const& mac,
                                  std::optional<std::string> const& account) {
    auto name = trimmed(preferences.name ? *preferences.name : mac.full_name);
    if (!preferences.name && account && !trimmed(*account).empty())
        name = trimmed(*account);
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

Live::Live() : m_state(std::make_unique<State>()) {}

void write_generated_ahead(zorv_host::Host& host, std::string const& space_id) {
    auto space = host.space(space_id);
    if (!space)
        return;  // the window tells why the space is not open
    if (auto written = zorv_host::space::write_generated_ahead(*space); !written)
        log::failed("the support files of the apps could not be written ahead of a turn", written.error());
}

void Live::prepare_checker() {
    zorv_host::typing::start_held_workers();
    auto frontend = m_state->host->services().frontend;
    if (!frontend)
        return;
    m_state->checker_asked = true;
    m_state->pool.post([frontend = std::move(frontend), host = m_state->host, shown = m_state->preferences.space] {
        // Nobody waits on this: a parser that does not load, or files that cannot be
        // written, are logged here, and the first turn tries again and tells its own failure.
        if (auto prepared = frontend->prepare(); !prepared) {
            log::failed("the app checker's parser did not load ahead of a turn", Error::failed(prepared.error().detail));
            return;
        }
        write_generated_ahead(*host, shown);
    });
}

std::shared_ptr<zorv_host::Host> const& Live::host() const { return m_state->host; }
fs::path const& Live::root() const { return m_state->host->root(); }
preferences::Preferences& Live::preferences() { return m_state->preferences; }
preferences::Preferences const& Live::preferences() const { return m_state->preferences; }
Mac const& Live::mac() const { return m_state->mac; }
zorv_agent::hub::AgentHub const& Live::agents() const { return *m_state->agents; }
std::shared_ptr<zorv_host::mcp::ChatMcp> const& Live::chat_mcp() const { return m_state->chat_mcp; }
Pool const& Live::pool() const { return m_state->pool; }
account::KeptCloudSession Live::kept_session() const { return {m_state->cloud, m_state->mac.cloud_secrets, root()}; }

namespace {

// This computer's member id: the settings' own, else the one kept apart from them, else a
// new one, kept apart again when it changed. `made`: the settings must be written for it;
// `fresh`: the id is new.
struct SettledMember {
    bool made = false;
    bool fresh = false;
};

SettledMember settle_member_id(preferences::Preferences& preferences, fs::path const& root) {
    auto const kept_member = preferences::kept_member_id(root);
    bool made_member = false;
    if (!preferences.member && kept_member) {
        preferences.member = kept_member;
        made_member = true;
    }
    auto const [member_id, new_member] = preferences.member_id();
    if (kept_member != member_id)
        if (auto kept = preferences::keep_member_id(root, member_id); !kept)
            log::failed("your member id could not be kept apart from the settings", kept.error());
    return {made_member || new_member, new_member};
}

// Tells the person and the log of a settings file that could not be read. Gives whether the
// fresh settings are to be written over it: only once its bytes were copied beside it.
bool tell_damaged_settings(preferences::Opened const& opened, bool new_member, fs::path const& root,
                           std::optional<std::string>& trouble) {
    auto const file = (root / "settings.json").string();
    auto const member_said = new_member ? "with a new member id" : "with your member id kept";
    if (opened.unread_because) {
        log::failed("your settings could not be read", file + " can't be read (" + *opened.unread_because +
                                                           ") and is left as it is; the settings start afresh, " + member_said);
        trouble = "Your settings file can't be read, so it is left as it is and the settings start again from their defaults.";
        return false;
    }
    if (!opened.kept_as) {
        // The damaged bytes could not be copied: the file is left as it is.
        log::failed("your settings could not be read",
                    file + " is damaged and is left as it is; the settings start afresh, " + std::string(member_said));
        trouble = "Your settings file was damaged and no copy of it could be kept, so the settings "
                  "start again from their defaults.";
        return false;
    }
    trouble = "Your settings file was damaged, so the settings start again from their defaults. "
              "A copy of it is kept beside it as " +
              opened.kept_as->filename().string() + ".";
    log::failed("your settings could not be read",
                file + " is damaged: its bytes are kept in " + opened.kept_as->string() + " and the settings start afresh, " +
                    member_said);
    return true;
}

// The settings with this computer's member id; unreadable ones give the defaults, their
// bytes copied beside. Gives whether the settings must be written.
bool open_kept_settings(Live::State& state, fs::path const& root) {
    auto opened = preferences::open(root);
    state.preferences = std::move(opened.preferences);
    auto const member = settle_member_id(state.preferences, root);
    if (!opened.unreadable)
        return member.made;
    return tell_damaged_settings(opened, member.fresh, root, state.settings_trouble);
}

// The host over the services opening gives, or those started here in their place. The
// type-check worker its spaces keep ready starts once the window has drawn its first frame
// (prepare_checker): a turn asked sooner starts one of its own.
std::shared_ptr<zorv_host::Host> make_host(Opening const& opening, Live::State const& state,
                                           zorv_core::host::Member const& member) {
    zorv_host::typing::hold_ready_workers();
    zorv_host::space::Services services;
    services.program = opening.program;
    services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
    services.identity = zorv_host::Identity::of(member);
    services.pictures = state.mac.pictures;
    services.clock = zorv_host::system::SystemClock::shared();
    services.compiler = opening.compiler ? opening.compiler : zorv_runtime::compile::CompileService::start({});
    services.frontend = opening.frontend ? opening.frontend
                                         : std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<ServiceEngine>(services.compiler));
    return zorv_host::Host::make(opening.root, std::move(services));
}

// The cloud address: the kept one, else the starting one (ZORV_CLOUD or the built-in one).
Result<void> reach_cloud(Live::State& state) {
    auto const starting = cloud::starting_address();
    if (state.cloud->reach_at(state.preferences.cloud.value_or(starting)))
        return {};
    state.preferences.cloud.reset();
    auto reached = state.cloud->reach_at(starting);
    if (!reached)
        return tl::unexpected(error_of(reached.error()));
    return {};
}

// The space to show: the kept one while it is listed, else the first in the kept order,
// else home.
void choose_shown_space(preferences::Preferences& preferences, std::vector<std::string> const& listed) {
    if (std::find(listed.begin(), listed.end(), preferences.space) != listed.end())
        return;
    auto order = space_file::in_order(preferences.spaces, listed);
    preferences.space = order.empty() ? std::string(zorv_host::home_space) : order.front();
}

// The chat's MCP listener over the shared host.
std::shared_ptr<zorv_host::mcp::ChatMcp> chat_mcp_of(Live::State const& state) {
    auto default_root = zorv_core::data_root::chosen({nullptr, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
    return std::make_shared<zorv_host::mcp::ChatMcp>(zorv_host::mcp::hosted(state.host, default_root),
                                                     zorv_host::mcp::http::Limits{}, state.approval_wait);
}

}

Result<std::unique_ptr<Live>> Live::open(Opening opening) {
    std::unique_ptr<Live> live(new Live());
    auto& root = opening.root;
    auto& state = *live->m_state;
    state.mac = std::move(opening.mac);
    state.pool = opening.pool;
    state.chats = opening.chats ? std::move(opening.chats) : chat_loop::conversations::none();
    state.approval_wait = opening.approval_wait;
    state.loops = std::make_shared<OpenLoops>();
    auto& preferences = state.preferences;

    // 1. The settings and this computer's member id; whether they must be written for it.
    bool const made_member = open_kept_settings(state, root);
    // 2. The person's member entry.
    auto member = member_of(preferences, state.mac);
    // 3. The folder of all spaces.
    auto spaces_dir = root / "spaces";
    std::error_code ec;
    fs::create_directories(spaces_dir, ec);
    if (ec)
        return tl::unexpected(Error::from(ec).context("create " + spaces_dir.string()));
    // 4. The host. A person without a name of their own is known by this computer's until
    // the kept sign-in is read, which may name them by their account.
    auto host = make_host(opening, state, member);
    host->services().identity->set_provisional(!preferences.name);
    // The cloud client: the host's own, over the cloud access just made, unless one is given.
    state.cloud = opening.cloud ? std::move(opening.cloud) : cloud::of_host(host);
    // 5. Name this device.
    host->name_this_device(state.mac.computer_name);
    // 6. The spaces; a first start makes "home". A home that can't be made (a full disk)
    // still opens the window, whose space home says why and tries again.
    auto listed = host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    if (listed->empty())
        if (auto made = host->open_space(zorv_host::home_space, true); !made)
            log::failed("the first space could not be made", made.error());
    // 7. A kept cloud session is still being read (the window reads the keyring later).
    state.cloud->await_kept_session();
    // 8. The cloud address.
    if (auto reached = reach_cloud(state); !reached)
        return tl::unexpected(reached.error());
    // 9. The spaces again, and the one to show.
    listed = host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    choose_shown_space(preferences, *listed);
    // 10. Open it; the window shows its reason when it doesn't.
    if (auto chosen = host->space(preferences.space); !chosen)
        log::failed("the chosen space didn't open", chosen.error());
    // 11. Keep a new member id; settings that can't be written (a full disk) are written
    // again with the next change of a setting.
    if (made_member)
        if (auto saved = preferences.save(root); !saved)
            log::failed("your settings could not be kept", saved.error());
    // 12. The shared host and the chat's MCP listener.
    state.host = std::move(host);
    state.chat_mcp = chat_mcp_of(state);
    // 13. The agent hub and its thread.
    auto agents = zorv_agent::hub::AgentHub::make(std::move(opening.agents));
    if (!agents)
        return tl::unexpected(Error::from(agents.error()).context("start the agent hub"));
    state.agents = std::make_unique<zorv_agent::hub::AgentHub>(std::move(*agents));
    // 14. The approval channel.
    state.asking = mcp::Asking::make(opening.ui ? opening.ui : opening.pool);
    // 15. No MCP server and no setup yet.
    return live;
}

Live::~Live() {
    if (m_state->host)
        m_state->host->close();
}

Result<void> Live::set_person(std::string const& name) {
    m_state->preferences.name = trimmed(name);
    if (auto saved = m_state->preferences.save(root()); !saved)
        return saved;
    m_state->host->introduce(member_of(m_state->preferences, m_state->mac, account_name(*m_state)));
    return {};
}

std::optional<std::string> Live::named_by_account() {
    auto name = account_name(*m_state);
    // The name the spaces know the person by is settled: the account's, or without it their
    // own or this computer's.
    m_state->host->introduce(member_of(m_state->preferences, m_state->mac, name));
    if (m_state->preferences.name || !name || trimmed(*name).empty())
        return std::nullopt;
    return trimmed(*name);
}

std::optional<std::string> const& Live::settings_trouble() const { return m_state->settings_trouble; }

bool Live::is_first_launch() {
    if (m_state->preferences.welcomed)
        return false;
    auto listed = m_state->host->spaces();
    if (!listed || listed->size() != 1)
        return false;
    auto home = m_state->host->home();
    if (!home)
        return false;
    auto apps = zorv_host::space::apps(*home);
    if (!apps || !apps->empty())
        return false;
    auto records = m_state->chats->load_all(home->folder());
    return records && records->empty();
}

Result<ShellData> Live::data() {
    using zorv_core::agent::AgentKind;
    auto rows = settings::AgentsSettings::looking({AgentKind::ClaudeCode, AgentKind::Codex, AgentKind::Antigravity});
    settings::AgentsSettings agents{rows, m_state->preferences.agent};
    auto built = spaces({});
    if (!built)
        return tl::unexpected(built.error());
    ShellData data;
    data.workspace = std::move(built->workspace);
    data.homes = std::move(built->homes);
    auto& model = data.settings;
    model.agents = agents;
    model.root = root();
    model.computer_name = m_state->mac.computer_name;
    model.cloud = cloud();
    model.fault_reports = m_state->preferences.fault_reports;
    model.check_for_updates = m_state->preferences.check_for_updates;
    model.week_start = m_state->preferences.week_start;
    model.first_weekday = m_state->mac.first_weekday;
    model.mcp = mcp();
    model.version = m_state->mac.version;
    if (auto published = kept_published())
        for (auto const* update : published->up_to(m_state->mac.version))
            model.release_notes.push_back(*update);
    data.welcome = welcome::WelcomeModel::of(agents);
    auto chats_now = chats();
    if (!chats_now)
        return tl::unexpected(chats_now.error());
    data.chats = std::move(*chats_now);
    return data;
}

Result<void> Live::keep_published(feed::Published const& published) {
    // The file is only a copy of the feed's list, read again at each start: replacing one
    // that can't be read loses nothing, unlike the settings (json_file::replace refuses).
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

}
