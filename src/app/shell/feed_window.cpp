/*
 * Carries what the feed loops hear into the Shell: to the running app screens, to the navigation
 * and to the chat. The hooks in Around and the parts in shell.running may be absent, and a method
 * that lacks one it needs does nothing for that step. Members, presence and pointers are read
 * afresh from the opened space, since the call says only that they changed. watch_spaces and
 * forget_space start and end the feeds themselves.
 */
#include "app/shell/feed_window.h"

#include "app/log.h"
#include "app/shell/chat_controller.h"

#include "core/host_json.h"
#include "host/data_host/fault_report.h"
#include "host/space/person.h"


namespace zorv_mac::shell {

namespace json = zorv_core::json;

void FeedWindow::refresh_spaces() {
    if (m_around.refresh_spaces)
        m_around.refresh_spaces();
}

void FeedWindow::refresh_mcp_if_shown() {
    // The setup is reread only while its settings page is on screen; on any other screen the call
    // has no effect.
    auto const* settings = std::get_if<nav::Settings>(&m_shell.nav.screen);
    if (settings && settings->page == nav::SettingsPage::Mcp)
        m_shell.tell(ask::RefreshMcp{});
}

void FeedWindow::space_changed(std::string const& space) {
    if (m_shell.running.apps && m_around.app)
        m_shell.running.apps->space_changed(space, *m_around.app);
    // The shown app left the space (the turn that made it was undone): the page goes to
    // the space's home, as when an app is removed, where its undo note goes on showing.
    auto const* shown = std::get_if<nav::App>(&m_shell.nav.screen);
    auto const* listed = m_shell.data.workspace.find(space);
    // Four things must hold before the page is left: the change is in the space on screen, an app
    // is shown, that app is not "chat", and the space is listed without it. "chat" is exempt from
    // the lookup, and a space missing from the list is no proof that its app is gone.
    if (m_shell.nav.space == space && shown && shown->id != "chat" && listed && !listed->app(shown->id)) {
        m_shell.nav.screen = nav::Home{};
        m_shell.tell(ask::LookAt{space, std::nullopt});
    }
}

void FeedWindow::redraw() { m_shell.tell(ask::Redraw{}); }

void FeedWindow::heard(std::string const& space, zorv_core::host::AppEvent const& event) {
    if (m_shell.running.apps)
        m_shell.running.apps->heard(space, event);
}

void FeedWindow::members_changed(std::string const& space) {
    if (!m_shell.running.apps || !m_shell.running.open_space)
        return;
    // A space that cannot be opened now leaves the screens with the members they last had; they
    // are not sent an empty list.
    auto got = m_shell.running.open_space(space);
    if (!got)
        return;
    json::Array members;
    for (auto const& member : zorv_host::space::members(*got))
        members.push_back(zorv_core::host::to_json(member));
    m_shell.running.apps->members_changed(space, json::Value(std::move(members)));
}

void FeedWindow::presence_changed(std::string const& space, std::string const& app) {
    if (!m_shell.running.apps || !m_shell.running.open_space)
        return;
    auto got = m_shell.running.open_space(space);
    if (!got)
        return;
    json::Array present;
    for (auto const& one : zorv_host::space::presence(*got, app))
        present.push_back(zorv_core::host::to_json(one));
    m_shell.running.apps->presence_changed(space, app, json::Value(std::move(present)));
}

void FeedWindow::pointers_changed(std::string const& space, std::string const& app) {
    // Unlike members and presence, pointers are passed on with the gui::App, so without one the
    // screens are not told.
    if (!m_shell.running.apps || !m_shell.running.open_space || !m_around.app)
        return;
    auto got = m_shell.running.open_space(space);
    if (!got)
        return;
    m_shell.running.apps->pointers_changed(space, app, zorv_host::space::pointers(*got, app), *m_around.app);
}

void FeedWindow::channel_message(std::string const& space, zorv_host::live::note::Channel const& message) {
    if (m_shell.running.apps)
        m_shell.running.apps->heard_on_channel(space, message.app, {message.topic, message.sender, message.value});
}

void FeedWindow::typing(std::string const& space, zorv_host::live::note::Typing const& typing) {
    if (m_shell.running.apps && m_around.app)
        m_shell.running.apps->typing_heard(space, typing.app, typing.cell, typing.step, *m_around.app);
}

void watch_spaces(Shell& shell) {
    if (!shell.running.feeds || !shell.running.open_space)
        return;
    for (auto const& listed : shell.data.workspace.spaces) {
        // Spaces already watched are passed over, so this can be called after any change of the
        // list without doubling a feed.
        if (shell.running.feeds->watches(listed.id))
            continue;
        if (auto got = shell.running.open_space(listed.id))
            shell.running.feeds->watch(*got);
    }
}

void forget_space(Shell& shell, std::string const& space) {
    if (shell.running.feeds)
        shell.running.feeds->forget(space);
}

std::string fault_text(std::string const& app, std::string const& space, zorv_core::fault::FaultReport const& report) {
    return app + " in the space " + space + ": " + zorv_core::fault::report_line(report);
}

void FeedWindow::faulted(app_area::AppFault const& fault) {
    if (m_shell.running.open_space && m_around.pool)
        if (auto got = m_shell.running.open_space(fault.space)) {
            // The person's choice is read here, before the work goes to the pool; a missing hook
            // counts as no. The task captures copies and not this, so it does not depend on the
            // FeedWindow living on.
            bool allowed = m_around.fault_reports && m_around.fault_reports();
            m_around.pool.post([space = *got, fault, allowed] {
                auto report = zorv_host::data_host::fault_report(space, fault.app, fault.fault);
                auto text = fault_text(fault.app, fault.space, report);
                // The order matters: without the person's leave, or for a space outside the cloud,
                // the send is never tried. The report is made and logged either way, and a failed
                // send is logged as a plain fault.
                bool taken = allowed && space.in_cloud() && zorv_host::data_host::send_fault_report(space, report).has_value();
                log::failed(taken ? "an app faulted, and tallowin cloud has its report" : "an app faulted", text);
            });
        }
    // The newest conversation of the space about the app is asked to fix it.
    if (m_shell.chat)
        m_shell.chat->fix_fault(fault.space, fault.app, fault.message);
}

void FeedWindow::notice_clicked(notices::Click const& click) {
    // The notice may be older than the list, so both space and app are looked up before anything
    // moves.
    auto const* space = m_shell.data.workspace.find(click.space);
    if (!space || !space->app(click.app))
        return;
    if (m_shell.nav.space != click.space)
        m_shell.open_space_by_id(click.space);
    // The space is opened first, so that the app's page is set within the right space. The window
    // comes to the front last, with the new page already chosen.
    m_shell.navigate([&](nav::Nav& n) { n.screen = nav::App{click.app}; });
    m_shell.tell(ask::Redraw{});
    if (m_around.to_front)
        m_around.to_front();
}

}
