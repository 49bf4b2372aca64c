/*
 * Draws a Settings page in a headless window and keeps what the frame said. The constructor hands
 * the window a draw function that builds a fresh View from Screen's members each time, renders it
 * under a built-in theme and collects its texts. So a test changes members, calls redraw(), then
 * reads bounds, texts or recorded calls; without redraw() it may still be reading the old frame.
 */
#include "screen.h"

#include "app/screens/fixture.h"
#include "app/shell_listing.h"

#include "agent/launch.h"

namespace zorv_mac::settings::testing {

live::workspace::Space space(std::string id, std::string name, bool in_cloud) {
    auto s = zorv_test::listed_space(std::move(id), std::move(name));
    s.in_cloud = in_cloud;
    return s;
}

// Tests lean on these values: Codex is the one missing agent, and Monday appears in the week-start
// text.
live::SettingsModel sample_model() {
    live::SettingsModel m;
    m.root = "/home/ada/.local/share/tallowin";
    m.computer_name = "ada-laptop";
    m.version = {1, 8, 0};
    m.first_weekday = zorv_core::format::Weekday::Monday;
    using live::settings::AgentRow;
    m.agents.rows = {{"Version 2.1.4, ready to build apps", true, zorv_core::agent::AgentKind::ClaudeCode, AgentRow::State::Ready},
                     {"Codex isn't installed on this computer.", true, zorv_core::agent::AgentKind::Codex, AgentRow::State::Missing},
                     {"Ready to build apps", true, zorv_core::agent::AgentKind::Antigravity, AgentRow::State::Ready}};
    m.agents.chosen = zorv_core::agent::AgentKind::ClaudeCode;
    m.tools = std::vector<zorv_agent::launch::FoundTool>{{"git", "/usr/bin/git", "2.39.5"}, {"node", "/usr/bin/node", std::nullopt}};
    m.cloud.address = "https://cloud.tallowin.app";
    m.cloud.reach = live::account::CloudReach::Reachable;
    m.cloud.spaces_there = {"Team"};
    m.mcp = live::mcp_model::McpModel::starting(7311, "https://cloud.tallowin.app", false);
    m.mcp.state = live::mcp_model::ServerState::WaitingForClient;
    return m;
}

Screen::Screen(gui::Size size, std::shared_ptr<gui::TextShaper> shaper) : host(std::move(shaper)) {
    // This pointer and the draw function's `this` both refer to the Screen, so it must stay at its
    // address.
    calls->editor = &editor;
    window = host.open(size, [this](gui::Window& w, gui::App& app) {
        View view{model, workspace, updating, editor, nullptr, {}, {}, {}, {}, false, {}};
        view.edited_space = edited ? workspace.find(*edited) : nullptr;
        view.appearance = appearance;
        view.grants = grants;
        view.mcp_client_name = client_name;
        view.cloud_mcp_loaded = cloud_loaded;
        view.when = [](std::int64_t) { return std::string("09:07"); };
        auto theme = dark ? zorv_ui::theme::Theme::built_in_dark() : zorv_ui::theme::Theme::built_in_light();
        return zorv_ui::theme::themed(app, theme, [&] {
            gui::Element drawn(render(view, page, calls, w, app));
            // Cleared for each frame, or the texts of earlier frames would pile up.
            texts.clear();
            screens::testing::collect_texts(drawn, texts);
            return drawn;
        });
    });
    window->run_until_idle();
}

void Screen::redraw() {
    window->window().refresh();
    window->run_until_idle();
}

}

namespace zorv_mac::settings::testing {

void Screen::take_measurement() {
    // Without a measurement the editor keeps its width, and the frame is drawn all the same.
    if (!calls->measured.empty())
        editor.measured_width = calls->measured.back();
    redraw();
}

}
