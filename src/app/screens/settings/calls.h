// calls: every operation a Settings page starts, as one interface. The pages never change
// the window's state themselves: a control's handler calls one of these, the owner keeps
// the change and writes back what the pages show, and the next frame draws it. The window
// wires them to the shell and the flows; tests record them.
//
// Handlers hold the Calls weakly (`on_calls`): once the owner is gone a press does nothing.
#pragma once

#include "app/live/mcp_model.h"
#include "app/live/space_file.h"
#include "app/nav.h"
#include "app/permissions.h"
#include "app/preferences.h"

#include "core/agent.h"
#include "core/theme/choice.h"
#include "core/theme/color.h"
#include "gui/window.h"
#include "ui/theme/theme.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_mac::settings {

using live::LayoutPreset;

class Calls {
public:
    virtual ~Calls() = default;

    // The frame.
    virtual void open_page(nav::SettingsPage page) = 0;

    // General.
    virtual void start_weeks_on(preferences::WeekStart week_start) = 0;
    virtual void check_for_updates_automatically(bool on) = 0;
    virtual void send_fault_reports(bool on) = 0;
    virtual void check_now() = 0;
    virtual void restart_to_update() = 0;
    virtual void show_data_folder() = 0;

    // Agents and permissions.
    virtual void choose_default_agent(zorv_core::agent::AgentKind kind) = 0;
    virtual void scan_again() = 0;
    virtual void take_back(permissions::Grant grant) = 0;

    // The cloud account.
    virtual void sign_in_with_google() = 0;
    virtual void cancel_sign_in() = 0;  // ends the wait for the browser
    virtual void sign_out_of_cloud() = 0;

    // This computer's MCP server.
    virtual void allow_mcp_client() = 0;
    virtual void revoke_mcp_client(std::string const& id) = 0;
    virtual void let_mcp_client_write(std::string const& id, bool writes) = 0;
    virtual void let_mcp_client_ask_first(std::string const& id, bool asks_first) = 0;
    virtual void reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) = 0;
    virtual void undo_mcp_change(std::string const& space, std::int64_t commit) = 0;
    virtual void forget_mcp_setup() = 0;  // Done: the kept setup goes, the model is read again
    // The setup of the client just allowed as it is kept now (Copy reads it when pressed).
    virtual std::optional<live::mcp_model::Setup> kept_mcp_setup() const = 0;

    // Remote MCP clients of the cloud account.
    virtual void reach_with_cloud_mcp_client(std::string const& id, std::string const& space, bool reach) = 0;
    virtual void enqueue_cloud_mcp_op(std::string const& id, live::mcp_model::ClientOp op) = 0;
    virtual void undo_cloud_mcp_change(std::string const& space, std::int64_t commit) = 0;

    // Appearance.
    virtual void edit_theme_of(std::optional<std::string> space) = 0;  // none: all spaces
    virtual void set_appearance(zorv_ui::theme::Mode mode) = 0;
    virtual void choose_theme(std::string const& id) = 0;
    virtual void use_theme_of_all_spaces(std::string const& space) = 0;
    virtual void lay_out_edited_space(LayoutPreset preset) = 0;
    virtual void use_own_layout_for_everyone(std::string const& space) = 0;
    virtual void use_space_layout(std::string const& space) = 0;
    virtual void use_official_layout(std::string const& space) = 0;
    virtual void undo_layout_step() = 0;
    virtual void redo_layout_step() = 0;
    virtual void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const& change) = 0;
    virtual void pick_custom_accent(zorv_core::theme::Color color) = 0;
    virtual void reset_theme() = 0;
    virtual void toggle_custom_accent() = 0;  // turns `custom_open` over (focusing the field when it opens)
    // The Appearance page's width as measured after a frame.
    virtual void measured_width(float width) = 0;
};

// Calls that do nothing, for owners that answer only a few (benches, tests of one page).
class NoCalls : public Calls {
public:
    void open_page(nav::SettingsPage) override {}
    void start_weeks_on(preferences::WeekStart) override {}
    void check_for_updates_automatically(bool) override {}
    void send_fault_reports(bool) override {}
    void check_now() override {}
    void restart_to_update() override {}
    void show_data_folder() override {}
    void choose_default_agent(zorv_core::agent::AgentKind) override {}
    void scan_again() override {}
    void take_back(permissions::Grant) override {}
    void sign_in_with_google() override {}
    void cancel_sign_in() override {}
    void sign_out_of_cloud() override {}
    void allow_mcp_client() override {}
    void revoke_mcp_client(std::string const&) override {}
    void let_mcp_client_write(std::string const&, bool) override {}
    void let_mcp_client_ask_first(std::string const&, bool) override {}
    void reach_with_mcp_client(std::string const&, std::string const&, bool) override {}
    void undo_mcp_change(std::string const&, std::int64_t) override {}
    void forget_mcp_setup() override {}
    std::optional<live::mcp_model::Setup> kept_mcp_setup() const override { return std::nullopt; }
    void reach_with_cloud_mcp_client(std::string const&, std::string const&, bool) override {}
    void enqueue_cloud_mcp_op(std::string const&, live::mcp_model::ClientOp) override {}
    void undo_cloud_mcp_change(std::string const&, std::int64_t) override {}
    void edit_theme_of(std::optional<std::string>) override {}
    void set_appearance(zorv_ui::theme::Mode) override {}
    void choose_theme(std::string const&) override {}
    void use_theme_of_all_spaces(std::string const&) override {}
    void lay_out_edited_space(LayoutPreset) override {}
    void use_own_layout_for_everyone(std::string const&) override {}
    void use_space_layout(std::string const&) override {}
    void use_official_layout(std::string const&) override {}
    void undo_layout_step() override {}
    void redo_layout_step() override {}
    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const&) override {}
    void pick_custom_accent(zorv_core::theme::Color) override {}
    void reset_theme() override {}
    void toggle_custom_accent() override {}
    void measured_width(float) override {}
};

using CallsRef = std::weak_ptr<Calls>;

// A press handler that runs `f` on the calls while they live, then redraws the window.
template<class F>
auto on_calls(CallsRef calls, F f) {
    return [calls = std::move(calls), f = std::move(f)](gui::Window& window, gui::App&) {
        if (auto held = calls.lock())
            f(*held);
        window.refresh();
    };
}

}
