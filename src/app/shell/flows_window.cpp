/*
 * Joins the flows to the Shell in both directions. `flow_field` turns Enter or the loss of focus
 * in a text field into a call on the flows, after storing the submitted text where
 * `FlowsWindow::field` can read it back. The `FlowsWindow` methods let the flows read and set
 * those texts, move the navigation, reread or drop spaces, and show notices. `m_live` and `m_app`
 * may be null: the parts that need them are then skipped, while the changes to the Shell still
 * happen.
 */
#include "app/shell/flows_window.h"

#include "app/flows/flows.h"
#include "app/log.h"
#include "app/shell/app_area.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/feed_window.h"
#include "app/shell/layout_app.h"

#include "gui/app.h"

namespace zorv_mac::shell {

// Without a `default`, compilers that check switches over enums can point out a new `flows::Field`
// that has no case. `NewAppRole` leaves the switch for the final return, so every path returns a
// value.
FieldId field_id(flows::Field field) {
    switch (field) {
    case flows::Field::CloudAddress: return FieldId::CloudAddress;
    case flows::Field::SignInName: return FieldId::SignInName;
    case flows::Field::JoinLink: return FieldId::InvitationLink;
    case flows::Field::EmailDomain: return FieldId::EmailDomain;
    case flows::Field::McpPort: return FieldId::McpPort;
    case flows::Field::McpClientName: return FieldId::McpClientName;
    case flows::Field::PersonName: return FieldId::PersonName;
    case flows::Field::NewAppRole: break;
    }
    return FieldId::NewAppRole;
}

void flow_field(Shell& shell, FieldId id, FieldEvent const& event) {
    auto* flows = shell.flows;
    bool submitted = std::holds_alternative<field_event::Submitted>(event);
    bool left = submitted || std::holds_alternative<field_event::Blurred>(event);
    if (!flows || !left)
        return;
    // The text must be stored before the switch, because the flow calls below are not handed it. A
    // blur carries no text, so the one already in `shell.fields` counts.
    if (auto const* sent = std::get_if<field_event::Submitted>(&event))
        shell.fields[id] = sent->text;
    switch (id) {
    // The address and the port are settings, taken on Enter and also on leaving the field, so
    // Enter followed by a blur commits twice. The other fields start an action and need Enter;
    // merely leaving them does nothing.
    case FieldId::CloudAddress: flows->commit_cloud_address(); break;
    case FieldId::McpPort: flows->commit_mcp_port(); break;
    case FieldId::McpClientName:
        if (submitted)
            flows->allow_mcp_client();
        break;
    case FieldId::SignInName:
        if (submitted)
            flows->sign_in_by_name();
        break;
    case FieldId::InvitationLink:
        if (submitted)
            flows->join_with_code();
        break;
    case FieldId::EmailDomain:
        // The space comes from the open invite sheet, as the field itself does not know it. On a
        // blur, or with no overlay or another kind open, the pointer is null and no invitation is
        // made.
        if (auto const* invite = submitted && shell.overlay ? std::get_if<overlay::Invite>(&*shell.overlay) : nullptr)
            flows->make_invitation(invite->space);
        break;
    case FieldId::NewAppRole:
        if (submitted)
            flows->give_new_app_role();
        break;
    default: break;
    }
}

std::string FlowsWindow::field(flows::Field field) const { return m_shell.fields[field_id(field)]; }

// Changes only the Shell's copy; the visible field takes the text over at the next
// `FieldEntities::follow`.
void FlowsWindow::set_field(flows::Field field, std::string text) { m_shell.fields[field_id(field)] = std::move(text); }

bool FlowsWindow::shows_mcp_page() const {
    auto const* settings = std::get_if<nav::Settings>(&m_shell.nav.screen);
    return settings && settings->page == nav::SettingsPage::Mcp;
}

bool FlowsWindow::shows_welcome() const { return std::holds_alternative<nav::Welcome>(m_shell.nav.screen); }

void FlowsWindow::go_home_of(std::string const& space) {
    m_shell.navigate([&](nav::Nav& n) {
        n.open_space(space);
        n.open_home();
    });
}

void FlowsWindow::bring_conversations_from_every_cloud_space() {
    if (m_shell.chat)
        m_shell.chat->bring_from_every_cloud_space();
}

void FlowsWindow::refresh_spaces() {
    if (!m_live)
        return;
    // The drafts go in with the request, and on failure the window keeps the spaces it had. The
    // workspace and the homes are replaced together, from one reading, so that they match.
    auto spaces = m_live->spaces(m_shell.data.drafts());
    if (!spaces) {
        log::failed("the spaces could not be read again", spaces.error());
        return;
    }
    m_shell.data.workspace = std::move(spaces->workspace);
    m_shell.data.homes = std::move(spaces->homes);
    shell::watch_spaces(m_shell);  // as chrome::refresh_spaces does
}

void FlowsWindow::remove_space(std::string const& space) {
    // `space` must not refer to a string inside the overlay, since the reset destroys that string
    // before it is used below.
    m_shell.overlay.reset();
    // The person is no longer a member: the space leaves the window whether or not its
    // folder here goes to the Trash; its badges, grants and chat go with the folder.
    bool removed = true;
    // Without `m_live` there is no folder to remove here, and `removed` stays true.
    if (m_live)
        if (auto next = m_live->remove_space(space); !next) {
            log::failed("a space left in tallowin cloud stayed on this computer", next.error());
            removed = false;
        }
    // `space_removed` is called only when the removal did not fail; with the folder still on this
    // computer the space is treated as merely left.
    if (removed)
        chrome::space_removed(m_shell, space);
    else
        chrome::space_left(m_shell, space);
    // The list is reread before a space is chosen from it, so the one opened is the first of the
    // new list. With none left, nothing is opened.
    refresh_spaces();
    if (!m_shell.data.workspace.spaces.empty())
        m_shell.open_space_by_id(m_shell.data.workspace.spaces.front().id);
}

// The qualified name is needed: inside the class, a plain `watch_spaces` would find this member
// and not the free function that takes the Shell.
void FlowsWindow::watch_spaces() { shell::watch_spaces(m_shell); }

// A space that moves lets go of everything that reached its store on this computer: its
// feeds, its running app screens and its layout app; opening it again starts them anew
// over the cloud link.
void FlowsWindow::forget_space(std::string const& space) { chrome::space_left(m_shell, space); }

void FlowsWindow::notice(std::string message) {
    // The message is copied into the Shell's notice first and moved into `notices` last; the other
    // order would show an emptied string.
    m_shell.notice = ShellNotice{message, std::nullopt, std::nullopt};
    notices.push_back(std::move(message));
}

void FlowsWindow::notice_done(std::string message) {
    m_shell.notice = ShellNotice{message, std::nullopt, std::nullopt, true};
    notices.push_back(std::move(message));
}

void FlowsWindow::copy_text(std::string text) {
    // Recorded before the text is moved away, and also when there is no app whose clipboard could
    // take it.
    copied.push_back(text);
    if (m_app)
        m_app->write_clipboard_text(std::move(text));
}

void FlowsWindow::redraw() {
    if (m_app)
        m_app->refresh_windows();
}

void FlowsWindow::log_failed(std::string_view what, std::string_view error) { log::failed(what, error); }

}
