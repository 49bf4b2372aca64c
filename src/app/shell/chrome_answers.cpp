#include "app/shell/chrome_answers.h"

#include "app/flows/flows.h"
#include "app/log.h"
#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_fields.h"
#include "app/shell/feed_window.h"
#include "app/shell/layout_app.h"

namespace zorv_mac::shell::chrome {

namespace {

std::string trimmed(std::string const& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}

void space_left(Shell& shell, std::string const& id) {
    forget_space(shell, id);
    if (shell.running.apps)
        shell.running.apps->forget_space(id);
    if (shell.running.layouts)
        shell.running.layouts->by_space.erase(id);
}

void space_removed(Shell& shell, std::string const& id) {
    space_left(shell, id);
    // A later space of the same id starts without the removed one's badges and grants.
    if (shell.running.badges)
        if (auto forgot = shell.running.badges->forget_space(id); !forgot)
            log::failed("the removed space's badges could not be forgotten", forgot.error());
    if (shell.running.permissions)
        if (auto forgot = shell.running.permissions->forget_space(id); !forgot)
            log::failed("the removed space's permissions could not be forgotten", forgot.error());
    shell.data.chats.erase(id);
    if (shell.chat)
        shell.chat->space_removed(id);
}

void remove_space(live::Live& live, Shell& shell, std::string const& id) {
    shell.overlay.reset();
    auto const* listed = shell.data.workspace.find(id);
    auto name = listed ? listed->name : id;
    auto next = live.remove_space(id);
    if (!next) {
        // The live state opened the space again: its screens and listeners stay, and the
        // person reads why it stayed.
        log::failed("the space could not be removed", next.error());
        shell.notice = ShellNotice{name + " stays on this computer: " + next.error().to_string(), std::nullopt, std::nullopt};
        shell.tell(ask::Redraw{});
        return;
    }
    space_removed(shell, id);
    refresh_spaces(live, shell);
    if (shell.nav.space == id)
        shell.open_space_by_id(*next);
    else
        shell.tell(ask::Redraw{});
}

void removed_app(live::Live& live, Shell& shell, std::string const& space, std::string const& app) {
    if (shell.overlay == Overlay(overlay::RemoveApp{app}))
        shell.overlay.reset();
    if (shell.running.apps)
        shell.running.apps->forget(space, app);
    if (shell.running.badges)
        if (auto cleared = shell.running.badges->set(space, app, std::nullopt); !cleared)
            log::failed("the removed app's badge could not be cleared", cleared.error());
    if (shell.running.permissions)
        if (auto forgot = shell.running.permissions->forget_app(space, app); !forgot)
            log::failed("the removed app's permissions could not be forgotten", forgot.error());
    if (shell.chat)
        shell.chat->app_removed(space, app);
    // The page goes home directly: the overlay and the focused screen stay as they are.
    if (shell.nav.space == space && shell.nav.screen == nav::Screen(nav::App{app})) {
        shell.nav.screen = nav::Home{};
        shell.tell(ask::LookAt{space, std::nullopt});
    }
    refresh_spaces(live, shell);
}

void save_space_sheet(live::Live& live, Shell& shell) {
    auto name = trimmed(shell.fields[FieldId::SpaceName]);
    if (name.empty() || !shell.overlay)
        return;
    auto const& letter = shell.fields[FieldId::SpaceLetter];
    auto const& color = shell.space_sheet_color;
    if (auto const* edit = std::get_if<overlay::EditSpace>(&*shell.overlay)) {
        if (auto kept = live.edit_space(edit->space, name, letter, color); !kept) {
            log::failed("the space could not be changed", kept.error());
            return;
        }
        shell.overlay.reset();
        refresh_spaces(live, shell);
        shell.tell(ask::FocusShell{});
        return;
    }
    if (!std::holds_alternative<overlay::NewSpace>(*shell.overlay))
        return;
    if (shell.new_space_in_cloud) {
        if (shell.flows)
            shell.flows->make_cloud_space(name, letter, color);
        return;
    }
    auto made = live.create_space(name, letter, color);
    if (!made) {
        log::failed("the space could not be made", made.error());
        return;
    }
    shell.overlay.reset();
    refresh_spaces(live, shell);
    shell.data.chat_mut(*made);
    shell.open_space_by_id(*made);
    shell.tell(ask::FocusShell{});
}

void refresh_spaces(live::Live& live, Shell& shell) {
    auto spaces = live.spaces(shell.data.drafts());
    if (!spaces) {
        log::failed("the spaces could not be read", spaces.error());
        return;
    }
    // A change of the person's roles in a cloud space is told in the notice bar; that notice
    // goes once the person is no longer a member of the space.
    if (shell.notice && shell.role_notice && *shell.notice == shell.role_notice->second)
        if (auto const* now = spaces->workspace.find(shell.role_notice->first); now && now->reach == live::workspace::SpaceReach::NotAMember) {
            shell.notice.reset();
            shell.role_notice.reset();
        }
    if (auto news = live::workspace::role_news(shell.data.workspace.spaces, spaces->workspace.spaces)) {
        shell.notice = ShellNotice{news->text, std::nullopt, std::nullopt};
        shell.role_notice = {news->space, *shell.notice};
    }
    shell.data.workspace = std::move(spaces->workspace);
    shell.data.homes = std::move(spaces->homes);
    // A space may open at any reading of the list (one that didn't open before opens once
    // room is made on its disk): whichever way it came to open, it is followed from then on.
    watch_spaces(shell);
    shell.tell(ask::Redraw{});
}

bool answer(Ask const& asked, live::Live& live, Shell& shell) {
    if (chat_fields::answer(shell, asked))
        return true;
    if (std::holds_alternative<SaveSpaceSheet>(asked)) {
        save_space_sheet(live, shell);
        return true;
    }
    if (std::holds_alternative<OpenSpacesAgain>(asked)) {
        refresh_spaces(live, shell);  // reading the space list opens each space that is not open
        return true;
    }
    if (auto const* removed = std::get_if<RemoveSpace>(&asked)) {
        remove_space(live, shell, removed->space);
        return true;
    }
    zorv_core::Result<void> kept;
    if (auto const* spaces = std::get_if<ReorderSpaces>(&asked))
        kept = live.reorder_spaces(spaces->order);
    else if (auto const* apps = std::get_if<ReorderApps>(&asked))
        kept = live.reorder_apps(apps->space, apps->order);
    else
        return false;
    if (!kept)
        log::failed("the new order could not be kept", kept.error());
    refresh_spaces(live, shell);
    return true;
}

}
