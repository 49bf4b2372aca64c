/*
 * Changes the window's navigation value in place, leaving alone what an operation does not set.
 */
#include "app/nav.h"

namespace zorv_mac::nav {

Nav Nav::first(std::string space, bool first_start) {
    Nav nav;
    nav.space = std::move(space);
    nav.screen = first_start ? Screen{Welcome{}} : Screen{Home{}};
    return nav;
}

void Nav::open_space(std::string const& id) {
    // Compares before space is overwritten: reopening the current space keeps its conversation.
    if (id != space)
        conversation = NoConversation{};
    space = id;
    screen = Home{};
}

void Nav::open_settings_page(SettingsPage page) {
    // Moving between pages inside Settings must not make back point at Settings itself.
    if (!std::holds_alternative<Settings>(screen))
        back = std::holds_alternative<Welcome>(screen) ? Screen{Home{}} : screen;
    settings_page = page;
    screen = Settings{page};
}

bool same_view(Nav const& a, Nav const& b) {
    return a.screen == b.screen && a.conversation == b.conversation && a.space == b.space;
}

}
