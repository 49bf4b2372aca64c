// recording_calls: a Calls that writes down every operation a Settings page starts, one
// line each ("choose_default_agent(codex)"), and keeps an MCP setup for Copy to read.
#pragma once

#include "app/screens/settings/calls.h"
#include "app/screens/settings/settings.h"

#include <string>
#include <vector>

namespace zorv_mac::settings::testing {

// Each operation appends its line to `calls` in the order it happened, and nothing here removes
// one, so a test either compares the whole list or clears it before the press it checks. Tests
// compare the lines as exact strings, so changing the wording, a separator or the on/off spelling
// breaks them.
struct RecordingCalls final : Calls {
    std::vector<std::string> calls;
    std::optional<live::mcp_model::Setup> setup;
    // Every width reported, oldest first; Screen::take_measurement() reads the last one.
    std::vector<float> measured;

    void note(std::string line) { calls.push_back(std::move(line)); }
    static std::string on(bool v) { return v ? "on" : "off"; }

    // The page is written as its enumerator's number, so reordering SettingsPage changes the
    // lines: the cloud page gives open_page(5) and Backup gives open_page(8).
    void open_page(nav::SettingsPage page) override { note("open_page(" + std::to_string(static_cast<int>(page)) + ")"); }
    void start_weeks_on(preferences::WeekStart w) override { note("start_weeks_on(" + std::string(preferences::name(w)) + ")"); }
    void check_for_updates_automatically(bool v) override { note("check_for_updates_automatically(" + on(v) + ")"); }
    void send_fault_reports(bool v) override { note("send_fault_reports(" + on(v) + ")"); }
    void check_now() override { note("check_now"); }
    void restart_to_update() override { note("restart_to_update"); }
    void show_data_folder() override { note("show_data_folder"); }
    void choose_default_agent(zorv_core::agent::AgentKind k) override {
        note("choose_default_agent(" + std::string(zorv_core::agent::id(k)) + ")");
    }
    void scan_again() override { note("scan_again"); }
    // The line leaves out the grant's use, so taking back the camera and the microphone of one app
    // writes the same text twice.
    void take_back(permissions::Grant g) override { note("take_back(" + g.space + "/" + g.app + ")"); }
    void sign_in_with_google() override { note("sign_in_with_google"); }
    void cancel_sign_in() override { note("cancel_sign_in"); }
    void sign_out_of_cloud() override { note("sign_out_of_cloud"); }
    void allow_mcp_client() override { note("allow_mcp_client"); }
    void revoke_mcp_client(std::string const& id) override { note("revoke_mcp_client(" + id + ")"); }
    void let_mcp_client_write(std::string const& id, bool v) override { note("let_mcp_client_write(" + id + "," + on(v) + ")"); }
    void let_mcp_client_ask_first(std::string const& id, bool v) override {
        note("let_mcp_client_ask_first(" + id + "," + on(v) + ")");
    }
    void reach_with_mcp_client(std::string const& id, std::string const& space, bool v) override {
        note("reach_with_mcp_client(" + id + "," + space + "," + on(v) + ")");
    }
    void undo_mcp_change(std::string const& space, std::int64_t commit) override {
        note("undo_mcp_change(" + space + "," + std::to_string(commit) + ")");
    }
    // Drops the setup as well as writing the line, so a Copy handled afterwards finds none through
    // kept_mcp_setup().
    void forget_mcp_setup() override {
        setup.reset();
        note("forget_mcp_setup");
    }
    // Hands out a copy and writes no line, so reading the setup never disturbs a check that
    // `calls` is empty.
    std::optional<live::mcp_model::Setup> kept_mcp_setup() const override { return setup; }
    void reach_with_cloud_mcp_client(std::string const& id, std::string const& space, bool v) override {
        note("reach_with_cloud_mcp_client(" + id + "," + space + "," + on(v) + ")");
    }
    // An op that isn't a Revoke is read as a ClientPatch; std::get throws if it holds anything
    // else. A patch with `writes` unset is written as "writes off", the same as one that sets it
    // to false.
    void enqueue_cloud_mcp_op(std::string const& id, live::mcp_model::ClientOp op) override {
        if (std::holds_alternative<live::mcp_model::Revoke>(op))
            note("enqueue_cloud_mcp_op(" + id + ",revoke)");
        else
            note("enqueue_cloud_mcp_op(" + id + ",writes " + on(std::get<live::mcp_model::ClientPatch>(op).writes.value_or(false)) + ")");
    }
    void undo_cloud_mcp_change(std::string const& space, std::int64_t commit) override {
        note("undo_cloud_mcp_change(" + space + "," + std::to_string(commit) + ")");
    }
    // With no space given the line reads edit_theme_of(all spaces).
    void edit_theme_of(std::optional<std::string> space) override { note("edit_theme_of(" + space.value_or("all spaces") + ")"); }
    void set_appearance(zorv_ui::theme::Mode m) override { note("set_appearance(" + std::to_string(static_cast<int>(m)) + ")"); }
    void choose_theme(std::string const& id) override { note("choose_theme(" + id + ")"); }
    void use_theme_of_all_spaces(std::string const& space) override { note("use_theme_of_all_spaces(" + space + ")"); }
    void lay_out_edited_space(LayoutPreset p) override { note("lay_out_edited_space(" + std::string(live::layout_name(p)) + ")"); }
    void use_own_layout_for_everyone(std::string const& s) override { note("use_own_layout_for_everyone(" + s + ")"); }
    void use_space_layout(std::string const& s) override { note("use_space_layout(" + s + ")"); }
    void use_official_layout(std::string const& s) override { note("use_official_layout(" + s + ")"); }
    void undo_layout_step() override { note("undo_layout_step"); }
    void redo_layout_step() override { note("redo_layout_step"); }
    // The change is applied to a copy of `adjusted`, so tests read what it set.
    zorv_core::theme::Adjustments adjusted;
    // `change` runs here, before the line is written, and works on the member itself, so several
    // adjustments in a row add up. An empty function throws std::bad_function_call.
    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const& change) override {
        change(adjusted);
        note("adjust_theme");
    }
    void pick_custom_accent(zorv_core::theme::Color c) override { note("pick_custom_accent(" + zorv_core::theme::Color::hex(c) + ")"); }
    void reset_theme() override { note("reset_theme"); }
    void toggle_custom_accent() override { note("toggle_custom_accent"); }
    // Kept apart from `calls`; applied to the editor as the window does, when one is given.
    ThemeEditor* editor = nullptr;
    // The width is kept even when there is no editor. `editor` isn't owned and must stay alive
    // while it is set; Screen points it at its own member. Nothing is redrawn here.
    void measured_width(float w) override {
        measured.push_back(w);
        if (editor)
            editor->measured_width = w;
    }
};

}
