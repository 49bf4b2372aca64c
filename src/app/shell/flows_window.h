// flows_window: the main window as the sharing flows see it: the Shell's overlay slot,
// view models and fields, with the window's own operations (rereading the spaces over the
// live state, the clipboard, the focus, a redraw) done here.
#pragma once

#include "app/flows/window.h"
#include "app/shell/shell.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class App;
}

namespace zorv_mac::shell {

class FlowsWindow final : public flows::Window {
public:
    // `live` and `app` may be absent (tests): then spaces are not reread and nothing is drawn.
    FlowsWindow(Shell& shell, live::Live* live, gui::App* app, std::function<void()> focus)
        : m_shell(shell), m_live(live), m_app(app), m_focus(std::move(focus)) {}

    // The notices given to the window's notice bar, newest last.
    std::vector<std::string> notices;
    std::vector<std::string> copied;  // texts put on the clipboard

    std::optional<Overlay>& overlay() override { return m_shell.overlay; }
    void show(Overlay shown) override { m_shell.show(std::move(shown)); }
    void hide_overlay() override { m_shell.hide_overlay(); }
    live::ShellData& data() override { return m_shell.data; }
    std::string field(flows::Field field) const override;
    void set_field(flows::Field field, std::string text) override;
    std::optional<std::string>& pending_invitation() override { return m_shell.pending_invitation; }
    void set_carrying(bool carrying) override { m_shell.carrying = carrying; }
    std::string open_space_id() const override { return m_shell.nav.space; }
    bool shows_mcp_page() const override;
    bool shows_welcome() const override;
    void open_space(std::string const& id) override { m_shell.open_space_by_id(id); }
    void go_home_of(std::string const& space) override;
    void refresh_spaces() override;
    void watch_spaces() override;
    void forget_space(std::string const& space) override;
    void remove_space(std::string const& space) override;
    void bring_conversations_from_every_cloud_space() override;
    void notice(std::string message) override;
    void notice_done(std::string message) override;
    std::shared_ptr<void> track_store_work() override { return m_shell.track_store_work(); }
    void copy_text(std::string text) override;
    void focus_window() override {
        if (m_focus)
            m_focus();
    }
    void redraw() override;
    void log_failed(std::string_view what, std::string_view error) override;

private:
    Shell& m_shell;
    live::Live* m_live;
    gui::App* m_app;
    std::function<void()> m_focus;
};

FieldId field_id(flows::Field field);

// What the flows do with the events of their fields: Enter (or leaving the field, for the
// cloud address and the port) keeps an address or a port, allows an MCP client, signs in
// by name, looks up a pasted invitation, makes an invitation or gives a new app role.
void flow_field(Shell& shell, FieldId id, FieldEvent const& event);

}
