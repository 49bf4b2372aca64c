#include "app/shell/screen_panels.h"

#include "app/screens/chat.h"
#include "app/screens/home.h"
#include "app/screens/sign_in.h"
#include "app/screens/ui.h"
#include "app/screens/welcome.h"
#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/field_entities.h"
#include "app/shell/shell.h"
#include "app/shell/update_notices.h"

#include "host/cloud/address.h"
#include "host/data_host/space_files.h"
#include "host/space.h"
#include "ui/theme/theme.h"

#include "gui/window.h"

#include <utility>
#include <vector>

namespace zorv_mac::shell {

namespace sc = screens;

sc::Reach reach_of(Shell& shell) {
    return sc::Reach{shell.handle, &shell, shell.hands};
}

gui::Div sign_in_screen(Shell& shell, gui::Window& window, gui::App& app) {
    sc::sign_in::Input input;
    input.cloud = &shell.data.settings.cloud;
    input.invitation_pending = shell.pending_invitation.has_value();
    if (shell.entities && zorv_host::cloud::offers_sign_in_by_name(shell.data.settings.cloud.address))
        input.name = (*shell.entities)[FieldId::SignInName];
    auto theme = zorv_ui::theme::Theme::of(window, app);
    if (auto notice = update_notices::update_notice(shell, theme, window, app))
        input.update_notice = gui::Element(std::move(*notice));
    return sc::sign_in::render(std::move(input), theme, reach_of(shell), window, app);
}

gui::Div welcome_screen(Shell& shell, gui::Window& window, gui::App& app) {
    sc::welcome::Input input;
    input.model = &shell.data.welcome;
    input.needs_an_agent = shell.no_agent();
    // The agent the first app is built with: the one new conversations use.
    input.agent = shell.chat ? shell.chat->agent : shell.data.settings.agents.chosen;
    if (shell.entities)
        input.composer = (*shell.entities)[FieldId::Wish];
    if (auto const* space = shell.open_space())
        input.layout = space->layout;
    auto theme = zorv_ui::theme::Theme::of(window, app);
    if (auto notice = update_notices::update_notice(shell, theme, window, app))
        input.update_notice = gui::Element(std::move(*notice));
    return sc::welcome::render(std::move(input), theme, reach_of(shell), window, app);
}

namespace {

// The transcript's scroll box for this frame. Asked to show its end, it does, and goes on
// showing it as rows come while it was at its end when last laid out: once the person
// scrolls away it stays where they put it. The box reaches the end of the rows of this
// frame when it lays them out; until then its offset is the end it had, which the rows
// and the replies' Markdown read to build the part in view.
gui::ScrollHandle follow_to_end(Shell& shell) {
    auto const& state = shell.chat_scroll.state();
    bool const at_end = state.offset.y <= 0.5f - state.max.y;
    if (std::exchange(shell.chat_to_end_asked, false))
        shell.chat_at_end = true;
    else if (!at_end)
        shell.chat_at_end = false;
    if (shell.chat_at_end)
        shell.chat_scroll.scroll_to_end();
    return shell.chat_scroll;
}

}

namespace {

// The space's home, below the undo notes of apps that left the space.
gui::Div home_panel(Shell& shell, live::workspace::Space const& space, gui::Window& window, gui::App& app) {
    auto found = shell.data.homes.find(space.id);
    if (found == shell.data.homes.end())
        return gui::div().id("home");
    // The shell's panel already keeps the dock's room at its foot.
    sc::home::Input input{&found->second, space.id, 0, 0};
    auto home = sc::home::render(input, zorv_ui::theme::Theme::of(window, app), reach_of(shell), window, app);
    // The undo notes of apps that left the space, above it: the person came here from them.
    auto left = shell.running.apps ? shell.running.apps->left_notes(space.id) : std::vector<app_area::LiveApps::LeftNote>{};
    if (left.empty())
        return home;
    auto page = gui::div().id("home-page").size_full().min_h(gui::px(0)).flex().flex_col();
    for (auto const& note : left)
        page = std::move(page).child(app_area::note(note.undo, note.name, note.acts(), window, app).flex_shrink_none());
    return std::move(page).child(std::move(home));
}

// The space's Chat: its conversations, the one open, the composer and its pictures.
gui::Div chat_panel(Shell& shell, live::workspace::Space const& space, gui::Window& window, gui::App& app) {
    // The conversations as their loops last showed them; without a chat controller, the
    // live summaries (read only while the screen is built).
    std::vector<sc::chat::Conversation> kept;
    std::vector<sc::chat::Conversation> const* conversations = &kept;
    if (shell.chat) {
        if (auto found = shell.chat->models.find(space.id); found != shell.chat->models.end())
            conversations = &found->second.conversations;
    } else if (auto found = shell.data.chats.find(space.id); found != shell.data.chats.end()) {
        for (auto const& summary : found->second.conversations) {
            sc::chat::Conversation c;
            c.id = summary.id;
            c.title = summary.title;
            c.color = summary.color;
            c.icon = summary.icon;
            kept.push_back(std::move(c));
        }
    }
    sc::chat::ChatView view;
    view.scroll = follow_to_end(shell);
    view.conversations = conversations;
    view.name = shell.fields[FieldId::PersonName];
    view.space = &space;
    view.needs_an_agent = shell.no_agent();
    view.agent = shell.data.settings.agents.chosen;
    if (shell.entities)
        view.composer = (*shell.entities)[FieldId::Composer];
    if (std::holds_alternative<nav::NoConversation>(shell.nav.conversation)) {
        if (!conversations->empty())
            view.open = &conversations->front();
    } else if (auto const* id = std::get_if<std::string>(&shell.nav.conversation)) {
        for (auto const& c : *conversations)
            if (c.id == *id)
                view.open = &c;
    }
    if (view.open)
        view.agent = view.open->agent;
    else if (shell.chat)
        view.agent = shell.chat->agent;
    // Pictures, the person's and the agent's, come only from the space's kept files.
    if (shell.running.open_space)
        view.pictures.file_path = [open = shell.running.open_space, id = space.id](zorv_core::files::Hash const& hash)
            -> std::optional<std::string> {
            auto opened = open(id);
            auto path = opened ? zorv_host::data_host::file_path(*opened, hash.text()) : std::nullopt;
            return path ? std::optional<std::string>(path->string()) : std::nullopt;
        };
    if (shell.chat) {
        if (shell.chat->attached_space == space.id) {
            view.pictures.attached = shell.chat->attached;
            view.pictures.note = shell.chat->attached_note;
        }
        view.undelivered = shell.chat->composer_note;
        view.cannot_change = shell.chat->cannot_change(shell.fields[FieldId::Composer]);
        view.pictures.refused = shell.chat->pictures_refused();
        view.undo = &shell.chat->card_undos;
        if (auto rows = shell.chat->mention_rows(); !rows.empty()) {
            sc::chat::PointMenu menu;
            for (auto const& row : rows) {
                auto const* entry = space.app(row.app);
                menu.rows.push_back({row.name, entry ? entry->manifest.color : std::string("blue"),
                                     sc::ui::icon_named(entry ? entry->manifest.icon : std::string())});
            }
            menu.selected = std::min(shell.chat->mention->highlighted, menu.rows.size() - 1);
            view.point_menu = std::move(menu);
        }
    }
    return sc::chat::render(view, zorv_ui::theme::Theme::of(window, app), reach_of(shell), window, app);
}

}

gui::Div home_or_chat(Shell& shell, live::workspace::Space const& space, gui::Window& window, gui::App& app) {
    if (auto const* page = std::get_if<nav::App>(&shell.nav.screen); page && page->id == "chat")
        return chat_panel(shell, space, window, app);
    return home_panel(shell, space, window, app);
}

}
