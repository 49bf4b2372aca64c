// program_outside: the start-up's answerer of what the window shell asks (shell/outside.h).
// Redraws reach the application; focus and scrolling the window last drawn; what the
// person looks at, the chosen space and renames the live state; page changes, links and
// zooms the running apps; the cloud, MCP and invitation asks the flows, imports and
// exports the data flows; the chrome's asks the chrome's answers (shell/chrome_answers.h).
//
// The answerers are made after the shell, which already asks: asks for the running apps
// wait until the apps are handed over and are then answered in the order they came; asks
// for the window before it is first drawn, and for the flows before they are made or once
// they are gone, are left, as nothing they would act on exists.
#pragma once

#include "app/live/pool.h"
#include "app/shell/outside.h"

#include <memory>
#include <variant>
#include <vector>

namespace gui {
class App;
class Window;
}

namespace zorv_mac::live {
class Live;
}

namespace zorv_mac::flows {
class Flows;
}

namespace zorv_mac::dataflows {
class DataFlows;
}

namespace zorv_mac::shell {
class Shell;
namespace app_area {
class LiveApps;
}
}

namespace zorv_mac::start {

class ProgramOutside final : public shell::Outside {
public:
    // `shell` is the shell once it is made (null before and once it is gone); `ui` is the
    // window's loop, where the live state's answers come back.
    ProgramOutside(gui::App& app, live::Live& live, shell::Shell*& shell, live::Pool ui);
    ~ProgramOutside() override;

    gui::Window* window = nullptr;  // the window last drawn
    flows::Flows* flows = nullptr;  // once made
    dataflows::DataFlows* data_flows = nullptr;

    void ask(shell::Ask asked) override;
    bool keep_chosen_space(std::string const& space) override;

    // Hands over the running apps, and answers what waited for them.
    void run_apps(std::shared_ptr<shell::app_area::LiveApps> apps);
    std::shared_ptr<shell::app_area::LiveApps> const& apps() const { return m_apps; }

    // Gives the window's focus to the shell's focused field, if any.
    void focus();

private:
    using AppsAsk = std::variant<shell::ask::OpenAt, shell::ask::GoPage, shell::ask::Zoom>;

    void in_window(shell::Ask const& asked);
    void by_apps(AppsAsk asked);
    void told_by_chrome(shell::chrome::Ask const& what, shell::Ask const& asked);
    void remove_app(shell::chrome::RemoveApp const& removal);
    void rename_app(shell::ask::RenameApp const& rename);

    gui::App& m_app;
    live::Live& m_live;
    shell::Shell*& m_shell;
    live::Pool m_ui;
    std::shared_ptr<shell::app_area::LiveApps> m_apps;
    std::vector<AppsAsk> m_waiting_for_apps;  // asked before the apps were handed over
};

}
