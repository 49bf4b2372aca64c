#include "app/start.h"

#include "app/actions.h"
#include "app/agent_survey.h"
#include "app/agents.h"
#include "app/chat_loop/store.h"
#include "app/data_root.h"
#include "app/dataflows/data_flows.h"
#include "app/flows/flows.h"
#include "app/keys.h"
#include "app/live/live.h"
#include "app/links.h"
#include "app/live/pool_asio.h"
#include "app/log.h"
#include "app/menus.h"
#include "app/start/fonts_ahead.h"
#include "app/start/program_outside.h"
#include "app/badges.h"
#include "app/screens/settings/keeping.h"
#include "app/screens/settings/layout_work.h"
#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_live.h"
#include "app/shell/window_hands.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/data_sheets.h"
#include "app/shell/devices.h"
#include "app/shell/update_notices.h"
#include "app/updater.h"
#include "app/updates/service.h"
#include "app/shell/feed_window.h"
#include "app/shell/flows_window.h"
#include "app/shell/layout_app.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/services/browser_sign_in.h"
#include "app/services/secret_service.h"
#include "app/window_actions.h"

#include "core/format/zone.h"
#include "core/utf8.h"
#include "host/cloud/link.h"
#include "host/system.h"
#include "host/space/sources.h"
#include "gui/asio_executor.h"
#include "gui/gtk/host.h"
#include "gui/image.h"
#include "gui/menu.h"
#include "gui/url_opener.h"
#include "ui/controls/date_settings.h"
#include "ui/fonts/fonts.h"
#include "ui/icons/icon_name.h"
#include "ui/start.h"


#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

namespace zorv_mac::start {

namespace {

void add_handlers(gui::gtk::Host& host) {
    auto& app = host.app();
    actions::register_all(app.actions());
    window_actions::register_all(app.actions());
    app.on_action<actions::Quit>([](actions::Quit const&, gui::Window&, gui::App& a) { a.quit(); });
    app.on_action<actions::Hide>([&host](actions::Hide const&, gui::Window&, gui::App&) { host.hide(); });
    // Other programs' windows are theirs to show and hide on Linux.
    app.on_action<actions::HideOthers>([](actions::HideOthers const&, gui::Window&, gui::App&) {});
    app.on_action<actions::ShowAll>([](actions::ShowAll const&, gui::Window&, gui::App&) {});
}

void add_key_bindings(gui::App& app) { app.keymap().bind_all(keys::key_bindings()); }

// The launch state of the menu bar; the shell sets it again from its own state.
void set_menu_bar(gui::App& app) { gui::set_menus(app, menus::menus({})); }

// What the live state takes of this computer's bundle.
live::Mac live_mac(services::Mac const& computer) {
    live::Mac mac;
    mac.computer_name = computer.facts.computer_name;
    mac.full_name = computer.facts.full_name;
    mac.bridge = computer.facts.bridge;
    mac.trash = computer.trash;
    mac.web_sign_in = computer.web_sign_in;
    mac.cloud_secrets = computer.cloud_secrets;
    mac.mcp_secrets = computer.mcp_secrets;
    mac.pictures = computer.pictures;
    mac.first_weekday = computer.facts.first_weekday;
    mac.version = zorv_host::cloud::running_version();
    mac.icon_known = [](std::string_view name) { return zorv_ui::icons::from_name(name).has_value(); };
    return mac;
}

std::uint8_t first_weekday(preferences::WeekStart start, zorv_core::format::Weekday system) {
    if (start == preferences::WeekStart::System)
        return static_cast<std::uint8_t>(system);
    // Sunday … Saturday follow System in the enum; Sunday is 7, Monday 1.
    auto index = static_cast<int>(start) - static_cast<int>(preferences::WeekStart::Sunday);
    return static_cast<std::uint8_t>(index == 0 ? 7 : index);
}

// The running app screens over this computer's services.
// The running apps' language and week's first day, from this computer and the preferences.
struct AppsSetting {
    zorv_runtime::Locale locale = zorv_runtime::Locale::English;
    std::uint8_t first_weekday = 7;
};
std::shared_ptr<shell::app_area::LiveApps> live_apps(services::Mac const& computer, live::Live& live,
                                                     std::weak_ptr<struct Program> weak, gui::App& app,
                                                     shell::app_area::FaultSender faults, AppsSetting setting);
shell::chat::Around chat_around(Program& program, std::weak_ptr<Program> weak, gui::App& app);
shell::WindowHands::Around window_hands(Program& program, std::weak_ptr<Program> weak);

// The program's lasting state behind the window: the blocking pool, the UI loop as an
// executor, the live state and the shell over it. The shell goes first, then the live
// state (it closes the host), then the pool finishes what it runs.
struct Program {
    boost::asio::thread_pool pool{4};
    // Where Chat's loops run; they wait here, and their blocking work goes to `pool`.
    boost::asio::thread_pool background{2};
    std::unique_ptr<gui::UiContext> ui;
    std::unique_ptr<live::Live> live;
    std::shared_ptr<shell::devices::DeviceAccess> devices;  // the running apps' devices and notices
    std::unique_ptr<ProgramOutside> outside;
    std::unique_ptr<shell::Shell> shell;
    std::unique_ptr<shell::FeedWindow> feed_window;
    std::unique_ptr<flows::LiveOps> ops;
    std::unique_ptr<shell::FlowsWindow> flows_window;
    std::unique_ptr<flows::Flows> flows;
    std::unique_ptr<shell::WindowHands> hands;
    dataflows::DesktopDialogs dialogs;
    std::unique_ptr<dataflows::LiveDataOps> data_ops;
    std::unique_ptr<dataflows::DataFlows> data_flows;
    shell::Shell* shown = nullptr;  // the shell, once made
    std::optional<updates::States> update_states;  // the updater's states, taken at each frame
    bool asked_checker_ready = false;  // the checker's parser is loaded once the first frame is drawn
    std::optional<gui::Subscription> quitting;      // the quit listener
    std::optional<gui::Subscription> activation;    // the window's activation observer
    agents::DetectAgents detect_agents;
    std::unique_ptr<agents::Survey> survey;         // the agent survey; its answer is dropped once it goes
    ~Program() {
        survey.reset();
        shown = nullptr;
        if (outside) {
            outside->flows = nullptr;
            outside->data_flows = nullptr;
        }
        if (shell) {
            shell->flows = nullptr;
            shell->hands = nullptr;
        }
        hands.reset();
        data_flows.reset();
        data_ops.reset();
        flows.reset();
        flows_window.reset();
        ops.reset();
        if (shell)
            shell->running.feeds.reset();
        feed_window.reset();
        shell.reset();
        live.reset();
        // The loops end once their commands stop, finishing what they hand the pool.
        background.join();
        pool.join();
    }
};

// The rows of a space's apps that match a text, waited for at most 10 s (a cloud space
// answers over its link); none when the search failed or did not answer in time.
std::optional<std::vector<zorv_core::host::FoundRow>> search_rows(zorv_host::space::Space const& space, std::string const& text) {
    using Found = zorv_core::Result<std::vector<zorv_core::host::FoundRow>, std::string>;
    auto answer = std::make_shared<std::promise<Found>>();
    auto future = answer->get_future();
    zorv_host::space::search(space, text, [answer](Found found) { answer->set_value(std::move(found)); });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return std::nullopt;
    auto found = future.get();
    if (!found)
        return std::nullopt;
    return std::move(*found);
}

// Approval requests of MCP clients go to the shell as they come, first in, first out; its
// approval sheet shows the front one until the person answers it. A request that arrives
// once the window is gone is dropped unanswered (the server ends the client's wait).
void follow_asking(std::weak_ptr<Program> weak, zorv_agent::channel::Receiver<live::AskedOfThePerson> asking,
                   gui::UiContext::executor_type ui) {
    boost::asio::co_spawn(
        ui,
        [weak, asking = std::move(asking)]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto request = co_await asking.receive();
                auto program = weak.lock();
                if (!request || !program || !program->shell)
                    co_return;
                program->shell->asked(std::move(*request));
            }
        },
        boost::asio::detached);
}

// Recordings left in the data root's captures folder by an earlier run are dropped: the
// root's lock is held, so no other run uses them. The folder is made again for this run,
// with the modes the file-creation mask leaves, so that no one else may change what the
// camera and the microphone write there.
void empty_captures(std::filesystem::path const& root) {
    auto captures = root / "captures";
    std::error_code ec;
    std::filesystem::remove_all(captures, ec);  // what cannot be removed is left
    ec.clear();
    std::filesystem::create_directories(captures, ec);
    if (ec)
        log::failed("the folder for recordings could not be made",
                    zorv_core::Error::from_errno(ec.value()).context("making " + captures.string()));
}

void survey_agents(std::weak_ptr<Program> weak);
void follow_updates(Program& program, std::weak_ptr<Program> weak, std::shared_ptr<updates::Updates> updater);
void take_update_states(Program& program);
settings::Keeping settings_keeping(std::weak_ptr<Program> weak, services::Mac const& computer, gui::App& app);

// The live state over the data root, with the support copy asked for opened read-only.
zorv_core::Result<void> open_live(Program& program, Opening const& opening) {
    live::Opening open;
    open.root = opening.root;
    open.program = opening.executable;
    open.mac = live_mac(opening.computer);
    open.chats = chat_loop::record_store(open.mac.icon_known);
    open.pool = live::pool_of(program.pool.get_executor());
    open.ui = live::pool_of(program.ui->get_executor());
    program.live = ZORV_TRY(live::Live::open(std::move(open)));
    if (opening.support_copy)
        if (auto opened = program.live->open_support_copy(*opening.support_copy); !opened)
            log::failed(support_copy_failure, opened.error());
    return {};
}

// What the shell starts from: the window's data and the person's kept preferences.
zorv_core::Result<shell::Start> shell_start(live::Live& live) {
    shell::Start start;
    start.data = ZORV_TRY(live.data());
    start.space = live.preferences().space;
    start.first_launch = live.is_first_launch();
    start.sidebar_hidden = live.preferences().sidebar_hidden;
    start.appearance = live.preferences().appearance;
    start.person = live.preferences().name.value_or(live.mac().full_name);
    return start;
}

// The shell over the live state, with the one answering its asks, and the cloud and data
// flows over both; then the kept sign-in is looked for.
void make_shell(Program& program, Opening const& opening, shell::Start start) {
    auto& live = *program.live;
    program.outside = std::make_unique<ProgramOutside>(*opening.app, live, program.shown, live::pool_of(program.ui->get_executor()));
    program.shell = std::make_unique<shell::Shell>(std::move(start), *program.outside);
    if (auto const& trouble = live.settings_trouble())
        program.shell->notice = shell::ShellNotice{*trouble, std::nullopt, std::nullopt};
    program.shown = program.shell.get();
    program.ops = std::make_unique<flows::LiveOps>(live, live::pool_of(program.pool.get_executor()));
    auto* outside = program.outside.get();
    program.flows_window = std::make_unique<shell::FlowsWindow>(*program.shell, &live, opening.app,
                                                                [outside] { outside->focus(); });
    program.flows = std::make_unique<flows::Flows>(*program.ops, *program.flows_window, live::pool_of(program.ui->get_executor()));
    program.shell->flows = program.flows.get();
    program.outside->flows = program.flows.get();
    auto* shell_of = program.shell.get();
    program.data_ops = std::make_unique<dataflows::LiveDataOps>(live, live::pool_of(program.pool.get_executor()), [&live, shell_of] {
        shell::chrome::refresh_spaces(live, *shell_of);
    });
    program.data_flows = std::make_unique<dataflows::DataFlows>(*program.shell, *program.data_ops, program.dialogs,
                                                                live::pool_of(program.ui->get_executor()));
    program.outside->data_flows = program.data_flows.get();
    // The sign-in the system keyring keeps for this root and cloud address; the host's cloud
    // spaces wait for it until it is read, found or not, and the window shows what it found.
    program.flows->resume_cloud_session();
}

// The spaces' listeners and the running apps' faults reach the window through the feed loops.
std::shared_ptr<shell::feeds::Feeds> make_feeds(Program& program, std::weak_ptr<Program> weak, Opening const& opening) {
    shell::FeedWindow::Around feeding;
    feeding.refresh_spaces = [weak] {
        if (auto alive = weak.lock(); alive && alive->shell)
            shell::chrome::refresh_spaces(*alive->live, *alive->shell);
    };
    feeding.fault_reports = [weak] {
        auto alive = weak.lock();
        return alive && alive->live->preferences().fault_reports;
    };
    feeding.pool = live::pool_of(program.pool.get_executor());
    feeding.app = opening.app;
    feeding.to_front = opening.bring_to_front;
    program.feed_window = std::make_unique<shell::FeedWindow>(*program.shell, std::move(feeding));
    return std::make_shared<shell::feeds::Feeds>(live::pool_of(program.ui->get_executor()), *program.feed_window);
}

// A search of a space's apps runs on the pool; its rows come back on the UI loop.
decltype(shell::Running::search_rows) searching(Program& program) {
    return [host = program.live->host(), pool = live::pool_of(program.pool.get_executor()),
            ui = live::pool_of(program.ui->get_executor())](std::string const& id, std::string const& text,
                                                            shell::Running::RowsFound done) {
        auto space = host->space(id);
        if (!space)
            return false;
        live::spawn(pool, [space = std::move(*space), text] { return search_rows(space, text); }).then(ui, std::move(done));
        return true;
    };
}

// The running apps and what the shell runs beside them: the feeds, the search, Chat, the
// screens' hands and the layout apps. Every date picker and calendar in the window reads
// the week's first day and the locale the apps read.
void run_apps(Program& program, std::weak_ptr<Program> weak, Opening const& opening) {
    auto& live = *program.live;
    auto feeds = make_feeds(program, weak, opening);
    auto faults = feeds->fault_sender();
    AppsSetting setting;
    setting.locale = opening.computer.facts.locale.language == zorv_core::format::Locale::Japanese ? zorv_runtime::Locale::Japanese
                                                                                                   : zorv_runtime::Locale::English;
    setting.first_weekday = first_weekday(live.preferences().week_start, opening.computer.facts.first_weekday);
    program.outside->run_apps(live_apps(opening.computer, live, weak, *opening.app, faults, setting));
    auto& running = program.shell->running;
    running.apps = program.outside->apps();
    running.open_space = [host = live.host()](std::string const& id) { return host->space(id); };
    running.feeds = std::move(feeds);
    running.search_rows = searching(program);
    shell::watch_spaces(*program.shell);
    program.shell->chat = std::make_unique<shell::chat::Controller>(*program.shell, chat_around(program, weak, *opening.app));
    program.shell->chat->load_kept(program.shell->nav.space);
    program.hands = std::make_unique<shell::WindowHands>(*program.shell, window_hands(program, weak));
    program.shell->hands = program.hands.get();
    running.layouts = std::make_shared<shell::layout::LayoutApps>();
    program.shell->device_sheet_gone = [devices = program.devices] {
        if (devices)
            devices->sheet_closed();
    };
    running.faults = std::move(faults);
    running.locale = setting.locale;
    running.first_weekday = setting.first_weekday;
    auto dates = zorv_ui::controls::Dates::defaults();
    dates.first_weekday = setting.first_weekday;
    dates.locale = opening.computer.facts.locale;
    zorv_ui::controls::date::use_dates(std::move(dates), *opening.app);
}

// Once the server runs, the MCP page shows it and the clients it holds (the page may
// already be open) and the spaces show what its clients changed. Without clients the
// spaces show what they showed: they are not read again.
void follow_mcp(Program& program, std::weak_ptr<Program> weak, gui::App* app) {
    program.live->starting_mcp().then(live::pool_of(program.ui->get_executor()), [weak, app](zorv_host::mcp::McpServer server) {
        auto alive = weak.lock();
        if (!alive)
            return;
        alive->live->keep_mcp_server(std::move(server));
        if (!alive->flows || !alive->flows_window)
            return;
        alive->flows->refresh_mcp();
        if (!alive->live->mcp_client_names().empty())
            alive->flows_window->refresh_spaces();
        if (alive->flows_window->shows_mcp_page())
            alive->flows->reload_cloud_mcp(false);
        app->refresh_windows();
    });
}

// Nothing before the first frame loads the checker's parser; after it, the pool loads it
// while the person reads the window, so that the first turn of Chat does not wait for it.
void ready_checker_after(gui::Window& window, std::shared_ptr<Program> const& program) {
    if (program->asked_checker_ready)
        return;
    program->asked_checker_ready = true;
    window.defer([weak = std::weak_ptr<Program>(program)](gui::Window&, gui::App&) {
        auto alive = weak.lock();
        if (!alive)
            return;
        boost::asio::post(alive->ui->get_executor(), [weak] {
            if (auto still = weak.lock(); still && still->live)
                still->live->prepare_checker();
        });
    });
}

// Each frame: the window is the one the asks act on; coming back to it looks again for an
// agent installed meanwhile, only while none was found at all; the updater's states are
// taken.
gui::RootRender root_render(std::shared_ptr<Program> program) {
    return [program](gui::Window& window, gui::App& app) {
        program->outside->window = &window;
        if (!program->activation)
            program->activation = window.observe_activation([weak = std::weak_ptr<Program>(program)](gui::Window& w, gui::App&) {
                auto alive = weak.lock();
                if (alive && alive->shell && w.is_active() && alive->shell->no_agent())
                    survey_agents(weak);
            });
        take_update_states(*program);
        ready_checker_after(window, program);
        app.global<shell::DataFlowsOf>().flows = program->data_flows.get();
        return shell::render(*program->shell, window, app);
    };
}

// The live state and the shell's start data, opened on a thread of their own while the
// window is made on the UI thread; the thread is waited for before the program goes.
struct LiveOpening {
    std::shared_ptr<Program> program;
    std::future<zorv_core::Result<shell::Start>> opened;
    ~LiveOpening() {
        if (opened.valid())
            opened.wait();
    }
};

// Over the opened live state, the shell with the running apps, the settings' keeping, the
// agents' survey, the MCP server and the updates: all on the UI thread.
void follow_live(std::shared_ptr<Program> const& program, Opening& opening, shell::Start start) {
    auto& live = *program->live;
    make_shell(*program, opening, std::move(start));
    std::weak_ptr<Program> weak = program;
    run_apps(*program, weak, opening);
    follow_asking(weak, live.take_asking(), program->ui->get_executor());
    opening.app->set_global(settings_keeping(weak, opening.computer, *opening.app));
    program->detect_agents = opening.computer.detect_agents;
    program->survey = std::make_unique<agents::Survey>(opening.app->foreground());
    survey_agents(weak);
    follow_mcp(*program, weak, opening.app);
    if (opening.computer.updates)
        follow_updates(*program, weak, opening.computer.updates);
    // Quitting ends the live presence in every open space (at most a second) and the coding
    // agents still running, with what they started (at most two seconds more), and waits for
    // nothing else.
    program->quitting = opening.app->on_quit([weak](gui::App&) {
        if (auto alive = weak.lock(); alive && alive->live) {
            alive->live->host()->leave();
            alive->live->agents().end_agents();
        }
    });
}

// The live state opens over the data root and the MCP server starts with it, on its kept
// port; the shell is the window's root. The opening reads files and waits for the disk, so
// it runs beside the window's making and is only waited for before the window is shown.
zorv_core::Result<RootView> live_root(Opening& opening) {
    auto program = std::make_shared<Program>();
    program->ui = std::make_unique<gui::UiContext>(opening.app->foreground());
    auto live = std::make_shared<LiveOpening>(program);
    live->opened = std::async(std::launch::async, [&program = *program, &opening]() -> zorv_core::Result<shell::Start> {
        ZORV_TRY(open_live(program, opening));
        empty_captures(program.live->root());
        return shell_start(*program.live);
    });
    RootView view{root_render(program), {}, {}};
    view.finish = [live, &opening]() -> zorv_core::Result<void> {
        follow_live(live->program, opening, ZORV_TRY(live->opened.get()));
        return {};
    };
    return view;
}

// The screens' presses reach the live state while the program lasts.
shell::WindowHands::Around window_hands(Program& program, std::weak_ptr<Program> weak) {
    shell::WindowHands::Around around;
    around.live = [weak]() -> live::Live* {
        auto alive = weak.lock();
        return alive ? alive->live.get() : nullptr;
    };
    around.ui = live::pool_of(program.ui->get_executor());
    around.refresh_spaces = [weak] {
        if (auto alive = weak.lock(); alive && alive->shell)
            shell::chrome::refresh_spaces(*alive->live, *alive->shell);
    };
    around.answer_permission = [weak](bool allow) {
        if (auto alive = weak.lock(); alive && alive->devices)
            alive->devices->answer_permission(allow);
    };
    return around;
}

// Chat's loops run on the background executor, each on a strand of its own, and hand their
// blocking space work to the pool; their snapshots come back on the UI loop.
shell::chat::Around chat_around(Program& program, std::weak_ptr<Program> weak, gui::App& app) {
    shell::chat::LiveChat reach;
    reach.live = [weak]() -> live::Live* {
        auto alive = weak.lock();
        return alive ? alive->live.get() : nullptr;
    };
    reach.shell = [weak]() -> shell::Shell* {
        auto alive = weak.lock();
        return alive ? alive->shell.get() : nullptr;
    };
    reach.background = program.background.get_executor();
    reach.ui = program.ui->get_executor();
    reach.app = &app;
    return shell::chat::live_around(std::move(reach));
}

std::shared_ptr<shell::app_area::LiveApps> live_apps(services::Mac const& computer, live::Live& live,
                                                     std::weak_ptr<Program> weak, gui::App& app,
                                                     shell::app_area::FaultSender faults, AppsSetting setting) {
    auto& ui = app.foreground();
    shell::app_area::TheMac mac;
    mac.open_panel = computer.pick_files;
    if (auto pick = computer.pick_save_path)
        mac.save_panel = [pick](std::filesystem::path const& folder, std::string const& name,
                                std::function<void(std::optional<std::filesystem::path>)> done) {
            pick(folder, name, [done = std::move(done)](std::optional<std::vector<std::filesystem::path>> chosen) {
                done(chosen && !chosen->empty() ? std::optional(chosen->front()) : std::nullopt);
            });
        };
    mac.open_url = [&app](std::string const& address) { gui::open_url(app, address); };
    mac.media = computer.media;
    mac.paper = computer.paper;
    // Devices and notices pass the person's grants first; their questions are the device sheet.
    shell::devices::DeviceAccess::Around devices;
    devices.captures = live.root() / "captures";
    devices.capture = computer.capture;
    devices.notices = computer.notices;
    devices.show_sheet = [weak](shell::overlay::DevicePermission sheet) {
        if (auto program = weak.lock(); program && program->shell) {
            program->shell->asking = sheet;
            program->shell->show(std::move(sheet));
        }
    };
    devices.hide_sheet = [weak] {
        if (auto program = weak.lock(); program && program->shell)
            program->shell->hide_overlay();
    };
    devices.app_name = [weak](std::string const& space, std::string const& app) -> std::optional<std::string> {
        auto program = weak.lock();
        auto const* listed = program && program->shell ? program->shell->data.workspace.find(space) : nullptr;
        auto const* entry = listed ? listed->app(app) : nullptr;
        return entry ? std::optional<std::string>(entry->manifest.name) : std::nullopt;
    };
    devices.on_ui = [&ui](std::function<void()> work) { ui.post(std::move(work)); };
    auto access = shell::devices::DeviceAccess::make(permissions::Permissions::load(live.root()), std::move(devices));
    if (auto program = weak.lock())
        program->devices = access;
    mac.devices = [access](std::string const& space, std::string const& app) { return access->devices_for(space, app); };
    mac.notice = [access](notices::Notice notice) { access->notice(std::move(notice)); };
    auto badges = std::make_shared<badges::Badges>(badges::Badges::load(live.root()));
    mac.badge = [badges, weak](std::string const& space, std::string const& app, zorv_runtime::Badge const& badge) {
        std::optional<badges::Shown> shown;
        if (auto const* count = std::get_if<zorv_runtime::badge::Count>(&badge))
            shown = badges::Shown(count->count);
        else if (std::holds_alternative<zorv_runtime::badge::Dot>(badge))
            shown = badges::Dot{};
        auto changed = badges->set(space, app, shown);
        if (!changed) {
            log::failed("an app's badge could not be kept", changed.error());
            return false;
        }
        if (*changed)
            if (auto program = weak.lock(); program && program->outside)
                program->outside->ask(shell::ask::Redraw{});
        return *changed;
    };
    auto menu = std::make_shared<std::function<void(std::string const&, gui::Point, gui::Window&, gui::App&)> const>(
        [weak](std::string const& app, gui::Point at, gui::Window&, gui::App&) {
            if (auto program = weak.lock(); program && program->shell)
                program->shell->show(shell::overlay::AppMenu{{at.x, at.y, 0}, app});
        });
    auto links = std::make_shared<std::function<void(std::string const&, zorv_core::pages::PageLink, gui::App&)> const>(
        [weak](std::string const& space, zorv_core::pages::PageLink link, gui::App&) {
            if (auto program = weak.lock(); program && program->shell)
                program->shell->open_link(space, std::move(link));
        });
    if (auto program = weak.lock(); program && program->shell) {
        program->shell->running.badges = *badges;
        program->shell->running.permissions = access->permissions();
    }
    return std::make_shared<shell::app_area::LiveApps>(setting.locale, setting.first_weekday, std::move(mac), std::move(faults),
                                                       std::move(menu), std::move(links));
}

// The week start kept: the date controls, the running apps and the layout apps follow it,
// and the window is drawn again.
std::function<void(preferences::WeekStart)> weeks_start_on(std::weak_ptr<Program> weak, zorv_core::format::Weekday system_weekday,
                                                          gui::App& app) {
    return [weak, system_weekday, &app](preferences::WeekStart start) {
        auto program = weak.lock();
        if (!program)
            return;
        auto weekday = first_weekday(start, system_weekday);
        auto dates = zorv_ui::controls::date::dates_of(app);
        dates.first_weekday = weekday;
        zorv_ui::controls::date::use_dates(std::move(dates), app);
        if (program->outside && program->outside->apps())
            program->outside->apps()->start_weeks_on(weekday);
        if (program->shell) {
            program->shell->running.first_weekday = weekday;
            if (program->shell->running.layouts)
                shell::layout::start_weeks_on(*program->shell->running.layouts, weekday);
        }
        app.refresh_windows();
    };
}

// Themes and layout presets are kept by the live state; the spaces are read again after.
settings::ThemeKeeping theme_keeping(std::weak_ptr<Program> weak) {
    settings::ThemeKeeping themes;
    themes.keep_theme = [weak](std::string const& space, zorv_core::theme::ThemeChoice const& choice) -> zorv_core::Result<void> {
        auto program = weak.lock();
        return program ? program->live->keep_theme(space, choice) : zorv_core::Result<void>{};
    };
    themes.keep_theme_of_all_spaces = [weak](zorv_core::theme::ThemeChoice const& choice) -> zorv_core::Result<void> {
        auto program = weak.lock();
        return program ? program->live->keep_theme_of_all_spaces(choice) : zorv_core::Result<void>{};
    };
    themes.choose_layout = [weak](std::string const& space, live::LayoutPreset preset) -> zorv_core::Result<void> {
        auto program = weak.lock();
        return program ? program->live->choose_layout(space, preset) : zorv_core::Result<void>{};
    };
    themes.use_theme_of_all_spaces = [weak](std::string const& space) -> zorv_core::Result<void> {
        auto program = weak.lock();
        return program ? zorv_mac::live::Live::set_own_theme(*program->live->host(), space, std::nullopt) : zorv_core::Result<void>{};
    };
    themes.refresh_spaces = [weak] {
        auto program = weak.lock();
        if (program && program->flows_window)
            program->flows_window->refresh_spaces();
    };
    return themes;
}

// A layout change runs on the pool as store work of the window; its answer comes back on
// the UI loop.
decltype(settings::Keeping::change_layout) layout_changing(std::weak_ptr<Program> weak) {
    return [weak](std::string const& id, settings::LayoutWork const& work, std::function<void(settings::LayoutAnswer)> done) {
        auto program = weak.lock();
        if (!program)
            return false;
        auto space = program->live->host()->space(id);
        if (!space)
            return false;
        // The change is store work of the window: the worker holds its token until it ends.
        auto token = program->shell ? program->shell->track_store_work() : nullptr;
        live::spawn(live::pool_of(program->pool.get_executor()),
                    [space = std::move(*space), work, token] { return settings::run_layout_work(space, work); })
            .then(live::pool_of(program->ui->get_executor()), std::move(done));
        return true;
    };
}

// The Settings screen's keeping over the live state and this computer: preferences saved
// whole (the kept ones stay when the file wasn't written), the week start handed to the
// date controls and running apps, the data folder shown in the file manager, the device
// grants and the agent survey.
settings::Keeping settings_keeping(std::weak_ptr<Program> weak, services::Mac const& computer, gui::App& app) {
    settings::Keeping keeping;
    keeping.change_preferences = [weak](std::function<void(preferences::Preferences&)> const& change) -> zorv_core::Result<void> {
        auto program = weak.lock();
        if (!program)
            return {};
        // The change holds for the rest of the run even when the file wasn't written: the
        // next save that works keeps it too.
        auto& live = *program->live;
        change(live.preferences());
        return live.preferences().save(live.root());
    };
    keeping.set_person = [weak](std::string const& name) -> zorv_core::Result<void> {
        auto program = weak.lock();
        return program ? program->live->set_person(name) : zorv_core::Result<void>{};
    };
    keeping.weeks_start_on = weeks_start_on(weak, computer.facts.first_weekday, app);
    keeping.show_folder = [&app](std::filesystem::path const& folder) {
        auto url = services::file_url(folder);
        if (!url) {
            log::failed("the data folder could not be shown", url.error());
            return;
        }
        gui::open_url(app, *url);
    };
    keeping.grants = [weak]() -> std::vector<permissions::Grant> {
        auto program = weak.lock();
        if (!program || !program->devices)
            return {};
        return program->devices->permissions().grants();
    };
    keeping.take_back = [weak](permissions::Grant const& grant) -> zorv_core::Result<void> {
        auto program = weak.lock();
        if (!program || !program->devices)
            return {};
        return program->devices->permissions().take_back(grant);
    };
    keeping.scan_again = [weak] { survey_agents(weak); };
    keeping.themes = theme_keeping(weak);
    keeping.change_layout = layout_changing(weak);
    return keeping;
}

// Looks for the coding agents and the tools on the hub; the answer is written into the
// Shell's settings and the window redrawn. The agent rows keep their state until then.
void survey_agents(std::weak_ptr<Program> weak) {
    auto program = weak.lock();
    if (!program || !program->survey || !program->live)
        return;
    program->survey->start(program->live->agents(), program->detect_agents, [weak](agents::Found found) {
        auto alive = weak.lock();
        if (!alive || !alive->shell)
            return;
        auto& settings = alive->shell->data.settings;
        settings.agents.rows = live::settings::AgentsSettings::detected(found.agents);
        settings.tools = std::move(found.tools);
        // The welcome's setup steps follow the agents found; its suggestions stay.
        alive->shell->data.welcome.steps = live::welcome::WelcomeModel::of(settings.agents).steps;
        alive->outside->ask(shell::ask::Redraw{});
    });
}

// Follows the updater: its states are taken at each frame, and the release-notes list is
// read once, on the pool. Only a feed named by ZORV_UPDATE_FEED is asked; without one the
// list kept at the last run stands (no request leaves this computer unasked).
void follow_updates(Program& program, std::weak_ptr<Program> weak, std::shared_ptr<updates::Updates> updater) {
    auto& live = *program.live;
    program.shell->running.updates = updater;
    program.update_states.emplace(updater->start(live.preferences().check_for_updates));
    auto kept = live.kept_published();
    auto arrived = [weak, kept](std::optional<feed::Published> fresh) {
        auto alive = weak.lock();
        if (!alive || !alive->shell)
            return;
        auto* live = alive->live.get();
        shell::update_notices::Telling telling;
        telling.seen = live->preferences().seen_version;
        telling.keep = [live](feed::Published const& list) { return live->keep_published(list); };
        telling.remember = [live](feed::Version seen) -> zorv_core::Result<void> {
            auto next = live->preferences();
            next.seen_version = seen;
            ZORV_TRY(next.save(live->root()));
            live->preferences() = std::move(next);
            return {};
        };
        shell::update_notices::published_arrived(*alive->shell, std::move(fresh), kept, telling);
    };
    if (!updater::feed_override()) {
        arrived(std::nullopt);
        return;
    }
    live::spawn(live::pool_of(program.pool.get_executor()), [updater] { return updater->published(); })
        .then(live::pool_of(program.ui->get_executor()), std::move(arrived));
}

void take_update_states(Program& program) {
    if (!program.update_states || !program.shell)
        return;
    bool changed = false;
    while (auto next = program.update_states->try_take())
        changed = shell::update_notices::take_state(*program.shell, std::move(*next)) || changed;
    if (changed)
        program.outside->ask(shell::ask::Redraw{});
}

// `held` keeps the data root's lock until run() returns.
zorv_core::Result<gui::WindowId> open_main_window(gui::gtk::Host& host, RootViewFactory const& root_view,
                                                 std::optional<zorv_core::root_lock::Lock>& held) {
    Opening opening;
    opening.app = &host.app();
    opening.root = ZORV_TRY(data_root::choose(data_root::from_process()));
    // The log goes into the root only once it is held: a start refused there writes
    // nothing into a root it does not hold, nor into one that is no folder.
    held = ZORV_TRY(data_root::hold(opening.root));
    log::keep_in(opening.root);
    opening.executable = ZORV_TRY(own_executable());
    opening.computer = services::Mac::gather();
    opening.support_copy = support_copy_from(std::getenv("ZORV_SUPPORT_COPY"));
    opening.bring_to_front = [&host] { host.activate(); };
    auto view = ZORV_TRY(root_view(opening));
    if (view.take_urls) {
        host.app().on_action<window_actions::OpenLinks>(
            [take = std::move(view.take_urls)](window_actions::OpenLinks const& opened, gui::Window&, gui::App&) {
                take(opened.links);
            });
    }
    return host.open_window({.title = "tallowin", .size = {1440, 900}, .min_size = {1100, 720}}, std::move(view.render),
                            view.finish);
}

}

zorv_core::Result<RootView> shell_root(Opening& opening) { return live_root(opening); }

std::optional<std::string> support_copy_from(char const* value) {
    if (!value || !*value || !zorv_core::utf8::is_valid(value))
        return std::nullopt;
    return std::string(value);
}

zorv_core::Result<std::filesystem::path> own_executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return zorv_core::make_unexpected(
            zorv_core::Error::from_errno(ec.value()).context("finding tallowin's own executable to run the type check in"));
    return path;
}

int run(int argc, char** argv) {
    return run(argc, argv, live_root);
}

int run(int argc, char** argv, RootViewFactory root_view) {
    // Two things the window waits for are made ready here, beside GTK's start, on a thread
    // of their own. The time-zone database lists the system's zone folder whole at its first
    // question, which the window's dates and the home's times ask before they are drawn
    // (asking a fixed zone reads no environment, which the window's opening changes). The
    // kept sign-in is read from the keyring once the data root is open, and the window shows
    // the signed-in screens only then: the keyring's connection and session are opened now.
    std::thread ahead([] {
        (void)zorv_core::format::Zone::named("Etc/UTC");
        services::open_secret_service();
        // The first SVG a process renders sets its library up: done here rather than in the
        // window's first frame, whose icons are SVG.
        (void)gui::render_svg(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><path d="M0 0h1v1z"/></svg>)", 1, 1);
        // So does the first fresh id, which the window's first render asks for: it finds
        // OpenSSL's hash among the algorithms of its default provider.
        (void)zorv_host::system::fresh_bits();
    });
    FontsAhead fonts(zorv_ui::fonts::default_folder());
    auto [links_in, links_out] = links::channel();
    std::optional<links::Receiver> receiver(std::move(links_out));
    std::optional<zorv_core::root_lock::Lock> root_lock;
    gui::gtk::LaunchOptions options;
    options.application_id = "app.tallowin.Tallowin";
    // A web sign-in under way takes its callback; the other links go to the window.
    options.open_urls = [sender = links_in](std::vector<std::string> urls, gui::App&) {
        auto rest = services::route_opened(std::move(urls));
        if (!rest.empty())
            (void)sender.send(std::move(rest));  // dropped once the window is gone
    };
    options.shaper = [&fonts] { return fonts.take_shaper(); };
    options.launch = [&receiver, &root_view, &root_lock, &fonts](gui::gtk::Host& host) -> zorv_core::Result<void> {
        add_handlers(host);
        add_key_bindings(host.app());
        set_menu_bar(host.app());
        // The shipped faces went to fontconfig beside GTK's start; the UI layer's bindings
        // follow them.
        host.app().global<zorv_ui::fonts::Registrar>().add_files = [&fonts](std::vector<std::filesystem::path> const& files) {
            return fonts.register_files(files);
        };
        auto started = zorv_ui::start::install(host.app());
        auto window = started ? open_main_window(host, root_view, root_lock) : zorv_core::Result<gui::WindowId>(
                                                                                   zorv_core::make_unexpected(started.error()));
        if (!window) {
            log::failed(window_failure, window.error());
            receiver.reset();  // links opened from now on are dropped
            return zorv_core::make_unexpected(window.error());
        }
        host.activate();
        // The window's actions are taken by the elements of its drawn frame, and none is drawn
        // yet: the links that started the program wait for the first frame.
        auto& app = host.app();
        app.window(*window)->defer([&receiver, id = *window](gui::Window&, gui::App& app) {
            if (receiver)
                receiver->forward([&app, id](links::Links opened) {
                    return app.dispatch_action(id, window_actions::OpenLinks{std::move(opened)}).has_value();
                });
        });
        return {};
    };
    auto status = gui::gtk::run(std::move(options), argc, argv);
    ahead.join();
    if (!status) {
        log::failed(window_failure, status.error());
        return 1;
    }
    return *status;
}

}
