#include "app/start.h"

#include "app/actions.h"
#include "app/data_root.h"
#include "app/keys.h"
#include "app/links.h"
#include "app/log.h"
#include "app/menus.h"
#include "app/placeholder_view.h"
#include "app/services/browser_sign_in.h"
#include "app/window_actions.h"

#include "core/utf8.h"
#include "gui/fonts.h"
#include "gui/gtk/host.h"
#include "gui/menu.h"
#include "ui/fonts/fonts.h"
#include "ui/start.h"

#include <cstdlib>
#include <optional>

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

// Until the shell exists the window shows the placeholder; a support copy cannot open yet.
zorv_core::Result<RootView> placeholder_root(Opening& opening) {
    if (opening.support_copy)
        log::failed(support_copy_failure, "this build opens no spaces yet");
    return RootView{gui::RootRender(placeholder_view), {}};
}

// `held` keeps the data root's lock until run() returns.
zorv_core::Result<gui::WindowId> open_main_window(gui::gtk::Host& host, RootViewFactory const& root_view,
                                                 std::optional<zorv_core::root_lock::Lock>& held) {
    Opening opening;
    opening.root = ZORV_TRY(data_root::choose(data_root::from_process()));
    // The log goes into the root only once it is held: a start refused there writes
    // nothing into a root it does not hold, nor into one that is no folder.
    held = ZORV_TRY(data_root::hold(opening.root));
    log::keep_in(opening.root);
    opening.executable = ZORV_TRY(own_executable());
    opening.computer = services::Mac::gather();
    opening.support_copy = support_copy_from(std::getenv("ZORV_SUPPORT_COPY"));
    auto view = ZORV_TRY(root_view(opening));
    if (view.take_urls) {
        host.app().on_action<window_actions::OpenLinks>(
            [take = std::move(view.take_urls)](window_actions::OpenLinks const& opened, gui::Window&, gui::App&) {
                take(opened.links);
            });
    }
    return host.open_window({.title = "tallowin", .size = {1440, 900}, .min_size = {1100, 720}}, std::move(view.render));
}

}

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
    return run(argc, argv, placeholder_root);
}

int run(int argc, char** argv, RootViewFactory root_view) {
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
    options.launch = [&receiver, &root_view, &root_lock](gui::gtk::Host& host) -> zorv_core::Result<void> {
        add_handlers(host);
        add_key_bindings(host.app());
        set_menu_bar(host.app());
        // The shipped faces go to fontconfig; the UI layer's bindings follow them.
        host.app().global<zorv_ui::fonts::Registrar>().add_files = gui::register_font_files;
        auto started = zorv_ui::start::install(host.app());
        auto window = started ? open_main_window(host, root_view, root_lock) : zorv_core::Result<gui::WindowId>(
                                                                                   zorv_core::make_unexpected(started.error()));
        if (!window) {
            log::failed(window_failure, window.error());
            receiver.reset();  // links opened from now on are dropped
            return zorv_core::make_unexpected(window.error());
        }
        host.activate();
        auto& app = host.app();
        receiver->forward([&app, id = *window](links::Links opened) {
            return app.dispatch_action(id, window_actions::OpenLinks{std::move(opened)}).has_value();
        });
        return {};
    };
    auto status = gui::gtk::run(std::move(options), argc, argv);
    if (!status) {
        log::failed(window_failure, status.error());
        return 1;
    }
    return *status;
}

}
