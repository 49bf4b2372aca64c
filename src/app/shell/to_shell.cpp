/*
 * Named shortcuts on the Shell, each of which changes the navigation, shows an overlay or sends a
 * message.
 */
#include "app/shell/shell.h"

namespace zorv_mac::shell {

void Shell::open_new_conversation() {
    navigate([](nav::Nav& nav) {
        nav.screen = nav::App{"chat"};
        nav.conversation = nav::NewConversation{};
    });
}

void Shell::open_conversation(std::string const& id) {
    navigate([&](nav::Nav& nav) {
        nav.screen = nav::App{"chat"};
        nav.conversation = id;
    });
}

void Shell::open_app(std::string const& app) {
    // Only the screen is set: the current conversation stays in the navigation, whereas the two
    // functions above replace it as well.
    navigate([&](nav::Nav& nav) { nav.screen = nav::App{app}; });
}

void Shell::open_appearance() {
    navigate([](nav::Nav& nav) { nav.open_settings_page(nav::SettingsPage::Appearance); });
}

void Shell::ask_to_remove_space(std::string const& space) {
    show(overlay::RemoveSpace{space});
}

void Shell::open_spaces_again() { tell(ask::Chrome{chrome::OpenSpacesAgain{}}); }

}
