/*
 * Carries requests from the screens to the Shell: most hand `navigate` a function that edits the
 * Nav, while removing a space only shows an overlay that asks.
 */
#include "app/screens/hands.h"

#include "app/shell/shell.h"

namespace zorv_mac::screens::to_shell {

void open_new_conversation(shell::Shell& shell) {
    shell.navigate([](nav::Nav& nav) {
        nav.screen = nav::App{"chat"};
        nav.conversation = nav::NewConversation{};
    });
}

void open_conversation(shell::Shell& shell, std::string const& id) {
    shell.navigate([&](nav::Nav& nav) {
        nav.screen = nav::App{"chat"};
        nav.conversation = id;
    });
}

// Changes the screen alone; `nav.conversation` keeps its value, unlike in the two functions above.
void open_app(shell::Shell& shell, std::string const& app) {
    shell.navigate([&](nav::Nav& nav) { nav.screen = nav::App{app}; });
}

void ask_to_remove_space(shell::Shell& shell, std::string const& space) {
    shell.show(shell::overlay::RemoveSpace{space});
}

}

namespace zorv_mac::screens::to_shell {

void open_appearance(shell::Shell& shell) {
    shell.navigate([](nav::Nav& nav) { nav.open_settings_page(nav::SettingsPage::Appearance); });
}

}
