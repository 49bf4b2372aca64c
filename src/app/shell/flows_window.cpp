#include "app/shell/flows_window.h"

#include "app/log.h"

#include "gui/app.h"

namespace zorv_mac::shell {

FieldId field_id(flows::Field field) {
    switch (field) {
    case flows::Field::CloudAddress: return FieldId::CloudAddress;
    case flows::Field::SignInName: return FieldId::SignInName;
    case flows::Field::JoinLink: return FieldId::InvitationLink;
    case flows::Field::EmailDomain: return FieldId::EmailDomain;
    case flows::Field::McpPort: return FieldId::McpPort;
    case flows::Field::McpClientName: return FieldId::McpClientName;
    case flows::Field::NewAppRole: break;
    }
    return FieldId::NewAppRole;
}

std::string FlowsWindow::field(flows::Field field) const { return m_shell.fields[field_id(field)]; }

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

void FlowsWindow::refresh_spaces() {
    if (!m_live)
        return;
    auto spaces = m_live->spaces(m_shell.data.drafts());
    if (!spaces) {
        log::failed("the spaces could not be read again", spaces.error());
        return;
    }
    m_shell.data.workspace = std::move(spaces->workspace);
    m_shell.data.homes = std::move(spaces->homes);
}

void FlowsWindow::remove_space(std::string const& space) {
    m_shell.overlay.reset();
    if (m_live)
        if (auto removed = m_live->remove_space(space); !removed)
            log::failed("a space left in tallowin cloud stayed on this computer", removed.error());
    refresh_spaces();
    if (!m_shell.data.workspace.spaces.empty())
        m_shell.open_space_by_id(m_shell.data.workspace.spaces.front().id);
}

void FlowsWindow::copy_text(std::string text) {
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
