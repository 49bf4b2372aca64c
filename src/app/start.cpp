#include "app/start.h"

#include "app/actions.h"
#include "app/data_root.h"
#include "app/keys.h"
#include "app/log.h"
#include "app/menus.h"
#include "app/placeholder_view.h"
#include "app/services/browser_sign_in.h"
#include "app/window_actions.h"

#include "gui/fonts.h"
#include "gui/gtk/host.h"
#include "gui/menu.h"
#include "ui/fonts/fonts.h"
#include "ui/start.h"

#include <filesystem>
#include <optional>

namespace zorv_mac::start {

namespace {

// Opened URLs wait here until the window that takes them exists.
struct OpenedUrls {
    std::vector<std::vector<std::string>> waiting;
    std::function<void(std::vector<std::string>)> deliver;
    void add(std::vector<std::string> urls) {
        if (deliver)
            deliver(std::move(urls));
        else
            waiting.push_back(std::move(urls));
    }
};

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

// The shell takes opened links; until it exists they are dropped.
zorv_core::Result<RootView> placeholder_root() {
    return RootView{gui::RootRender(placeholder_view), {}};
}

// `held` keeps the data root's lock until run() returns.
zorv_core::Result<void> open_main_window(gui::gtk::Host& host, OpenedUrls& opened, RootViewFactory const& root_view,
                                         std::optional<zorv_core::root_lock::Lock>& held) {
    auto root = ZORV_TRY(data_root::choose(data_root::from_process()));
    log::keep_in(root);
    held = ZORV_TRY(data_root::hold(root));
    auto view = ZORV_TRY(root_view());
    opened.deliver = std::move(view.take_urls);
    if (!opened.deliver)
        opened.deliver = [](std::vector<std::string>) {};
    ZORV_TRY(host.open_window({.title = "tallowin", .size = {1440, 900}, .min_size = {1100, 720}},
                              std::move(view.render)));
    for (auto& urls : std::exchange(opened.waiting, {}))
        opened.deliver(std::move(urls));
    return {};
}

}

int run(int argc, char** argv) {
    return run(argc, argv, placeholder_root);
}

int run(int argc, char** argv, RootViewFactory root_view) {
    OpenedUrls opened;
    std::optional<zorv_core::root_lock::Lock> root_lock;
    gui::gtk::LaunchOptions options;
    options.application_id = "app.tallowin.Tallowin";
    // A web sign-in under way takes its callback; the other links go to the window.
    options.open_urls = [&opened](std::vector<std::string> urls, gui::App&) {
        auto rest = services::route_opened(std::move(urls));
        if (!rest.empty())
            opened.add(std::move(rest));
    };
    options.launch = [&opened, &root_view, &root_lock](gui::gtk::Host& host) -> zorv_core::Result<void> {
        add_handlers(host);
        add_key_bindings(host.app());
        set_menu_bar(host.app());
        // The shipped faces go to fontconfig; the UI layer's bindings follow them.
        host.app().global<zorv_ui::fonts::Registrar>().add_files = gui::register_font_files;
        if (auto ui = zorv_ui::start::install(host.app()); !ui) {
            log::failed("tallowin could not start its interface", ui.error());
            return ui;
        }
        auto opened_window = open_main_window(host, opened, root_view, root_lock);
        if (!opened_window) {
            log::failed("tallowin could not open its window", opened_window.error());
            return opened_window;
        }
        host.activate();
        return {};
    };
    auto status = gui::gtk::run(std::move(options), argc, argv);
    if (!status) {
        log::failed("tallowin could not open its window", status.error());
        return 1;
    }
    return *status;
}

}
