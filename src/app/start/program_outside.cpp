/*
 * Takes each ask of the shell and passes it to the one object that can answer it. ask() sorts by
 * kind; asks for the running apps go on through by_apps, which may queue them, and the chrome's
 * asks go through told_by_chrome, a second sorting. The window, the flows and the shell are
 * reached through pointers that are tested at each use, so an ask that finds its answerer null is
 * dropped. Removing and renaming an app finish later, in a continuation run on m_ui.
 */
#include "app/start/program_outside.h"

#include "app/dataflows/data_flows.h"
#include "app/flows/flows.h"
#include "app/live/live.h"
#include "app/log.h"
#include "app/shell/app_area.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/field_entities.h"
#include "app/shell/shell.h"

#include "core/overloaded.h"
#include "gui/app.h"
#include "gui/window.h"

#include <utility>

namespace zorv_mac::start {

namespace {

// Hands an answer to flows once they are made.
template<class Flows, class Answer>
void to(Flows* flows, Answer&& answer) {
    // The pointer is read when the ask arrives, so flows set later serve later asks, but nothing
    // dropped here is tried again.
    if (flows)
        answer(*flows);
}

}

// m_shell is a reference to the caller's pointer, not a copy: it follows the shell as it is made
// and goes away, and the caller's variable must outlive this object.
ProgramOutside::ProgramOutside(gui::App& app, live::Live& live, shell::Shell*& shell, live::Pool ui)
    : m_app(app), m_live(live), m_shell(shell), m_ui(std::move(ui)) {}

ProgramOutside::~ProgramOutside() = default;

// Every kind is named with the one that answers it, so that a new kind is a compile error
// here until it has an answerer.
void ProgramOutside::ask(shell::Ask asked) {
    namespace ask = shell::ask;
    // The whole ask is passed on rather than its unpacked kind, because answer_in_window sorts the
    // kinds itself.
    auto in_window = [&] { this->in_window(asked); };
    auto to_flows = [&](auto&& answer) { to(flows, answer); };
    auto to_data_flows = [&](auto&& answer) { to(data_flows, answer); };
    // asked is visited as an lvalue, so the handlers that take a plain reference can move its
    // contents into by_apps. The others take it const, and in_window and told_by_chrome still read
    // asked whole.
    std::visit(
        Overloaded{
            [&](ask::Redraw const&) { m_app.refresh_windows(); },
            [&](ask::FocusShell const&) { in_window(); },
            [&](ask::FocusSpaceName const&) { in_window(); },
            [&](ask::FocusRename const&) { in_window(); },
            [&](ask::FocusAsk const&) { in_window(); },
            [&](ask::ScrollChatToBottom const&) { in_window(); },
            [&](ask::ToggleSidebar const&) { in_window(); },
            [&](ask::LookAt const& look) { m_live.host()->look_at(look.space, look.app); },
            [&](ask::ChooseSpace const& chosen) { (void)keep_chosen_space(chosen.space); },
            [&](ask::RenameApp const& rename) { rename_app(rename); },
            [&](ask::OpenAt& at) { by_apps(std::move(at)); },
            [&](ask::GoPage& page) { by_apps(std::move(page)); },
            [&](ask::Zoom& zoom) { by_apps(std::move(zoom)); },
            [&](ask::ShowImport const& shown) { to_data_flows([&](auto& f) { f.show_import(shown.space); }); },
            [&](ask::ShowExport const& shown) { to_data_flows([&](auto& f) { f.show_export(shown.space); }); },
            [&](ask::ShowActivityLog const& shown) { to_data_flows([&](auto& f) { f.show_activity_log(shown.space); }); },
            [&](ask::RefreshCloudSettings const&) { to_flows([](auto& f) { f.refresh_cloud_settings(); }); },
            [&](ask::CheckCloud const&) { to_flows([](auto& f) { f.check_cloud(); }); },
            [&](ask::RefreshMcp const&) { to_flows([](auto& f) { f.refresh_mcp(); }); },
            [&](ask::ReloadCloudMcp const&) { to_flows([](auto& f) { f.reload_cloud_mcp(false); }); },
            [&](ask::ListCloudSpaces const&) { to_flows([](auto& f) { f.list_cloud_spaces(); }); },
            [&](ask::InviteTo const& invite) { to_flows([&](auto& f) { f.invite_to(invite.space); }); },
            [&](ask::ListMembers const& members) { to_flows([&](auto& f) { f.list_members(members.space); }); },
            [&](ask::AskToCarry const& carry) { to_flows([&](auto& f) { f.ask_to_carry(carry.space, carry.kind); }); },
            [&](ask::ShowAppUsers const& users) { to_flows([&](auto& f) { f.show_app_users(users.app); }); },
            [&](ask::OpenInvitation const& code) {
                // The link wins when the ask carries both; the bare code is used only when the
                // link is empty.
                to_flows([&](auto& f) { f.open_invitation_link(code.link.empty() ? code.code : code.link); });
            },
            [&](ask::LookForWaitingInvitations const&) { to_flows([](auto& f) { f.look_for_waiting_invitations(); }); },
            [&](ask::OfferNext const&) { to_flows([](auto& f) { f.offer_next(); }); },
            [&](ask::Chrome const& chrome) { told_by_chrome(chrome.what, asked); },
        },
        asked);
}

// A failure is logged here and also returned, which is why the ChooseSpace handler can ignore the
// result.
bool ProgramOutside::keep_chosen_space(std::string const& space) {
    auto kept = m_live.choose_space(space);
    if (!kept)
        log::failed("the space could not be opened", kept.error());
    return kept.has_value();
}

void ProgramOutside::run_apps(std::shared_ptr<shell::app_area::LiveApps> apps) {
    m_apps = std::move(apps);
    // The queue is emptied before the loop starts. If the apps handed over are null, by_apps puts
    // each ask back, and it must not grow the vector being walked.
    for (auto& waiting : std::exchange(m_waiting_for_apps, {}))
        by_apps(std::move(waiting));
}

void ProgramOutside::focus() {
    // The shell's focus is optional; without a focused field the window's focus stays as it is.
    if (window && m_shell && m_shell->focus)
        window->focus(*m_shell->focus);
}

void ProgramOutside::in_window(shell::Ask const& asked) {
    if (window && m_shell)
        (void)shell::answer_in_window(asked, *m_shell, *window, m_app);  // true for each kind sent here
}

// The running apps are made after the shell, which may ask for them first: those asks wait
// for the apps and are answered in the order they came.
void ProgramOutside::by_apps(AppsAsk asked) {
    namespace ask = shell::ask;
    // Only a missing m_apps makes an ask wait. Once the apps are there, asks are answered at once
    // and the queue stays empty.
    if (!m_apps) {
        m_waiting_for_apps.push_back(std::move(asked));
        return;
    }
    auto& apps = *m_apps;
    std::visit(Overloaded{
                   [&](ask::OpenAt& at) { apps.open_at(at.space, std::move(at.link)); },
                   [&](ask::GoPage const& page) { (void)apps.go(page.space, page.app, page.step, m_app); },  // false: no screen
                   [&](ask::Zoom const& zoom) {
                       // Zooming needs the window, while opening a link and changing page do not.
                       // A zoom that waited for the apps is dropped if no window has been drawn by
                       // the time they arrive. The cast relies on both enumerations giving the
                       // same number to the same step.
                       if (window)
                           (void)apps.zoom(zoom.space, zoom.app, static_cast<zorv_ui::app_view::canvas::ZoomStep>(zoom.kind),
                                           *window, m_app);  // false: no screen
                   },
               },
               asked);
}

// The chrome's asks, each with the one that answers it.
void ProgramOutside::told_by_chrome(shell::chrome::Ask const& what, shell::Ask const& asked) {
    namespace chrome = shell::chrome;
    // Captures what whole, since chrome::answer sorts the kinds again; the visit below decides
    // only who answers.
    auto by_live = [&] {
        if (m_shell)
            (void)chrome::answer(what, m_live, *m_shell);  // true for each kind sent here
    };
    std::visit(Overloaded{
                   [&](chrome::ReorderSpaces const&) { by_live(); },
                   [&](chrome::ReorderApps const&) { by_live(); },
                   [&](chrome::AskAbout const&) { by_live(); },
                   [&](chrome::StartConversation const&) { by_live(); },
                   [&](chrome::RemoveSpace const&) { by_live(); },
                   [&](chrome::SaveSpaceSheet const&) { by_live(); },
                   [&](chrome::OpenSpacesAgain const&) { by_live(); },
                   [&](chrome::RemoveApp const& removal) { remove_app(removal); },
                   [&](chrome::RemoveCopyLeft const& left) {
                       if (flows)
                           flows->remove_copy_left_on_this_mac(left.space);
                   },
                   [&](chrome::FocusComposer const&) { in_window(asked); },
                   [&](chrome::UndoImport const& undo) { to(data_flows, [&](auto& f) { f.undo_started(undo.space, undo.change); }); },
                   [&](chrome::RetryImport const& retry) { to(data_flows, [&](auto& f) { f.retry_import(retry.request); }); },
               },
               what);
}

// Every step after the answer acts on the space of the press, wherever the person is now.
void ProgramOutside::remove_app(shell::chrome::RemoveApp const& removal) {
    // The local variable shares its name with the namespace, yet shell::Shell below still
    // compiles: lookup of a name before :: ignores variables.
    auto* shell = m_shell;
    // One removal at a time: an app's, a member's or leaving a space.
    if (!shell || !shell->begin_app_removal())
        return;
    // Asks for a redraw as soon as the removal has begun, without waiting for the answer.
    m_app.refresh_windows();
    // The shell may be gone when the answer comes. A weak handle does not keep it alive, and
    // lock() then gives null, so the continuation stops before it touches the shell or live. The
    // removal is captured by value because the reference passed in ends with this call.
    std::weak_ptr<shell::Shell*> weak = shell->handle;
    m_live.remove_app(removal.space, removal.app)
        .then(m_ui, [weak, live = &m_live, removal](zorv_core::Result<void, std::string> removed) {
            auto alive = weak.lock();
            if (!alive)
                return;
            auto& shell = **alive;
            // Both outcomes must end the removal begun above, or begin_app_removal would have no
            // matching end. A failure passes its message on and returns before removed_app, which
            // is for an app that is really gone.
            if (!removed) {
                shell.end_app_removal(removal.app, removed.error());
                return;
            }
            shell.end_app_removal(removal.app, std::nullopt);
            shell::chrome::removed_app(*live, shell, removal.space, removal.app);
        });
}

// The space is the one of the call: the answer may come after the person moved on.
void ProgramOutside::rename_app(shell::ask::RenameApp const& rename) {
    auto* shell = m_shell;
    if (!shell)
        return;
    // The same guard as in remove_app: nothing is done with the answer once the shell's handle has
    // expired.
    std::weak_ptr<shell::Shell*> weak = shell->handle;
    m_live.rename_app(rename.space, rename.app, rename.name)
        .then(m_ui, [weak, live = &m_live](zorv_core::Result<void, std::string> renamed) {
            auto alive = weak.lock();
            if (!alive)
                return;
            auto& shell = **alive;
            // A failure leaves a notice on the shell, replacing the one before. The spaces are
            // refreshed after either outcome, so the shell is brought in line with the live state
            // even when the rename was refused.
            if (!renamed)
                shell.notice = shell::ShellNotice{renamed.error(), std::nullopt, std::nullopt};
            shell::chrome::refresh_spaces(*live, shell);
        });
}

}
