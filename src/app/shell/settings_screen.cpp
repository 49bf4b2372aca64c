#include "app/shell/settings_screen.h"

#include "app/flows/flows.h"
#include "app/log.h"
#include "app/screens/settings/keeping.h"
#include "app/screens/settings/layout_step.h"
#include "app/screens/settings/settings.h"
#include "app/shell/field_entities.h"
#include "app/shell/layout_app.h"
#include "app/shell/shell.h"
#include "app/shell/theme_editor.h"
#include "app/shell/view.h"
#include "app/time.h"
#include "app/updates/service.h"
#include "agent/launch.h"

#include "gui/app.h"
#include "gui/window.h"

#include <memory>
#include <utility>

namespace zorv_mac::shell {

namespace {

using settings::Keeping;
using settings::LayoutAnswer;
using settings::LayoutChoice;
using settings::LayoutTakeBack;
namespace layout_step = settings::layout_step;

// The page's operations: navigation and the editing state here, the sharing, cloud and MCP
// flows on the Shell's flows, the rest through the window's `Keeping`. What neither is
// there to do is written to the log as not kept, so that nothing seems to happen that did not.
class ShellCalls final : public settings::Calls {
public:
    ShellCalls(Shell& shell, gui::App& app) : m_shell(shell), m_app(app) {}

    settings::ThemeEditor editor;
    std::optional<std::string> edited;  // the edited space, none: all spaces
    bool custom_focus_due = false;
    gui::Window* window = nullptr;                   // the window last drawn

    void open_page(nav::SettingsPage page) override {
        m_shell.navigate([page](nav::Nav& n) { n.open_settings_page(page); });
    }
    std::optional<live::mcp_model::Setup> kept_mcp_setup() const override { return m_shell.data.settings.mcp.setup; }
    void edit_theme_of(std::optional<std::string> space) override { edited = std::move(space); }
    void toggle_custom_accent() override {
        editor.custom_open = !editor.custom_open;
        custom_focus_due = editor.custom_open;
    }
    void measured_width(float width) override { editor.measured_width = width; }

    // General.
    void start_weeks_on(preferences::WeekStart week_start) override {
        // A day that could not be saved still holds everywhere until the program quits.
        kept("the first day of the week wasn't kept", [&](preferences::Preferences& p) { p.week_start = week_start; });
        m_shell.data.settings.week_start = week_start;
        if (keeping().weeks_start_on)
            keeping().weeks_start_on(week_start);
    }
    void check_for_updates_automatically(bool on) override {
        if (!keeping().keeps())
            return missing("the automatic update check");
        if (m_shell.running.updates)
            m_shell.running.updates->check_automatically(on);
        kept("the choice to check for updates wasn't kept", [&](preferences::Preferences& p) { p.check_for_updates = on; });
        m_shell.data.settings.check_for_updates = on;
    }
    void send_fault_reports(bool on) override {
        if (!keeping().keeps())
            return missing("the fault-report choice");
        // A choice that could not be saved still holds until the program quits.
        kept("the choice to send fault reports wasn't kept", [&](preferences::Preferences& p) { p.fault_reports = on; });
        m_shell.data.settings.fault_reports = on;
    }
    void check_now() override {
        if (!m_shell.running.updates)
            return missing("the update check");
        m_shell.running.updates->check_now();
    }
    void restart_to_update() override {
        if (!m_shell.running.updates)
            return missing("the restart to update");
        m_shell.running.updates->restart_to_update();
    }
    void show_data_folder() override {
        if (!keeping().show_folder)
            return missing("showing the data folder");
        keeping().show_folder(m_shell.data.settings.root);
    }

    // Agents and permissions.
    void choose_default_agent(zorv_core::agent::AgentKind kind) override {
        if (!keeping().keeps())
            return missing("the default agent");
        kept("the default agent could not be saved", [&](preferences::Preferences& p) { p.agent = kind; });
        m_shell.data.settings.agents.chosen = kind;
        if (m_shell.chat)
            m_shell.chat->agent = kind;  // new conversations use the new default
        m_shell.data.welcome = live::welcome::WelcomeModel::of(m_shell.data.settings.agents);
    }
    void scan_again() override {
        if (!keeping().scan_again)
            return missing("the agent scan");
        m_shell.data.settings.tools.reset();
        keeping().scan_again();
    }
    void take_back(permissions::Grant grant) override {
        if (!keeping().take_back)
            return missing("taking a permission back");
        if (auto taken = keeping().take_back(grant); !taken)
            log::failed("the permission could not be taken back", taken.error());
    }

    // The cloud account and the MCP clients: the flows.
    void sign_in_with_google() override { on_flows("the sign-in", [](flows::Flows& f) { f.sign_in_with_google(); }); }
    void cancel_sign_in() override { on_flows("ending the sign-in", [](flows::Flows& f) { f.cancel_sign_in(); }); }
    void sign_out_of_cloud() override { on_flows("the sign-out", [](flows::Flows& f) { f.sign_out_of_cloud(); }); }
    void allow_mcp_client() override { on_flows("allowing an MCP client", [](flows::Flows& f) { f.allow_mcp_client(); }); }
    void revoke_mcp_client(std::string const& id) override {
        on_flows("taking back an MCP client's access", [&](flows::Flows& f) { f.revoke_mcp_client(id); });
    }
    void let_mcp_client_write(std::string const& id, bool writes) override {
        on_flows("what an MCP client may do", [&](flows::Flows& f) { f.let_mcp_client_write(id, writes); });
    }
    void let_mcp_client_ask_first(std::string const& id, bool asks_first) override {
        on_flows("whether an MCP client asks first", [&](flows::Flows& f) { f.let_mcp_client_ask_first(id, asks_first); });
    }
    void reach_with_mcp_client(std::string const& id, std::string const& space, bool reach) override {
        on_flows("the spaces an MCP client reaches", [&](flows::Flows& f) { f.reach_with_mcp_client(id, space, reach); });
    }
    void undo_mcp_change(std::string const& space, std::int64_t commit) override {
        on_flows("undoing an MCP client's change", [&](flows::Flows& f) { f.undo_mcp_change(space, commit); });
    }
    void forget_mcp_setup() override {
        if (m_shell.flows)
            m_shell.flows->forget_mcp_setup();
        m_shell.data.settings.mcp.setup.reset();
    }
    void reach_with_cloud_mcp_client(std::string const& id, std::string const& space, bool reach) override {
        on_flows("the spaces a remote MCP client reaches",
                 [&](flows::Flows& f) { f.reach_with_cloud_mcp_client(id, space, reach); });
    }
    void enqueue_cloud_mcp_op(std::string const& id, live::mcp_model::ClientOp op) override {
        on_flows("a change of a remote MCP client", [&](flows::Flows& f) { f.enqueue_cloud_mcp_op(id, std::move(op)); });
    }
    void undo_cloud_mcp_change(std::string const& space, std::int64_t commit) override {
        on_flows("undoing a remote MCP client's change", [&](flows::Flows& f) { f.undo_cloud_mcp_change(space, commit); });
    }

    // Appearance.
    void set_appearance(zorv_ui::theme::Mode mode) override {
        if (!keeping().keeps())
            return missing("the appearance");
        auto kept_as = mode == zorv_ui::theme::Mode::Light  ? preferences::Appearance::Light
                       : mode == zorv_ui::theme::Mode::Dark ? preferences::Appearance::Dark
                                                             : preferences::Appearance::System;
        // A choice that could not be saved still holds until the program quits.
        kept("the appearance could not be saved", [&](preferences::Preferences& p) { p.appearance = kept_as; });
        if (window)
            shell::set_appearance(m_shell, kept_as, *window, m_app);
    }
    void choose_theme(std::string const& id) override {
        if (!themes("the theme"))
            return;
        auto shown = target();
        shell::choose_theme(m_shell, shown, keeping().themes, id);
    }
    void use_theme_of_all_spaces(std::string const& space) override {
        if (themes("the theme of all spaces for a space"))
            shell::use_theme_of_all_spaces(m_shell, keeping().themes, space);
    }
    void lay_out_edited_space(live::LayoutPreset preset) override {
        if (themes("the layout"))
            shell::lay_out_edited_space(m_shell, target(), keeping().themes, preset);
    }
    void use_own_layout_for_everyone(std::string const& space) override {
        choose_layout(space, LayoutChoice::UseOwnLayoutForEveryone);
    }
    void use_space_layout(std::string const& space) override { choose_layout(space, LayoutChoice::UseSpaceLayout); }
    void use_official_layout(std::string const& space) override { choose_layout(space, LayoutChoice::UseOfficialLayout); }
    void undo_layout_step() override { take_back_layout_step(false); }
    void redo_layout_step() override { take_back_layout_step(true); }
    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const& change) override {
        if (!themes("the theme adjustment"))
            return;
        shell::change_theme(m_shell, target(), keeping().themes, [&](zorv_core::theme::ThemeChoice& choice) {
            auto adjustments = zorv_core::theme::ThemeChoice::adjustments(choice);
            change(adjustments);
            zorv_core::theme::ThemeChoice::adjust(choice, std::move(adjustments));
        });
    }
    void pick_custom_accent(zorv_core::theme::Color color) override {
        if (!themes("the custom accent"))
            return;
        auto shown = target();
        shell::pick_custom_accent(m_shell, shown, keeping().themes, color);
    }
    void reset_theme() override {
        editor.custom_open = false;
        if (!themes("resetting the theme"))
            return;
        auto shown = target();
        shell::reset_theme(m_shell, shown, keeping().themes);
    }

    ~ShellCalls() override { *m_alive = false; }

private:
    // A layout choice runs in the background; when it finishes it becomes the page's layout
    // step, which Undo can take back, or a note with the failure. Until then the step shown
    // stays as it was; a space the host cannot open changes nothing.
    void choose_layout(std::string const& space, LayoutChoice choice) {
        if (!keeping().change_layout)
            return missing("the layout");
        bool own = choice == LayoutChoice::UseSpaceLayout;
        auto done = [this, alive = m_alive, space, own](LayoutAnswer answer) {
            if (!*alive)
                return;
            if (!answer)
                log::failed("the layout could not change", answer.error());
            editor.layout_step = layout_step::chosen(space, own, answer);
            layout_changed(space);
        };
        // False when the space cannot be opened: the choice then changes nothing, the step
        // shown included, as a redo that cannot start does.
        (void)keeping().change_layout(space, choice, std::move(done));
    }
    // Undo takes back the step's change; Redo brings back exactly what that Undo took, or
    // says it changed again since. Either shows as running until the host answers; the
    // answer is recorded with the space and flag of the step it acted on, whatever step
    // is shown by then.
    void take_back_layout_step(bool redo) {
        auto running = redo ? layout_step::redoing(editor.layout_step) : layout_step::undoing(editor.layout_step);
        if (!running)
            return;
        if (!keeping().change_layout)
            return missing(redo ? "redoing the layout step" : "undoing the layout step");
        LayoutTakeBack work{running->own, redo, redo ? running->undone : std::nullopt};
        auto shown = std::exchange(editor.layout_step, running);
        bool started = keeping().change_layout(
            running->space, work, [this, alive = m_alive, space = running->space, own = running->own, redo](LayoutAnswer answer) {
                if (!*alive)
                    return;
                editor.layout_step = redo ? layout_step::redone(space, own, answer) : layout_step::undone(space, own, answer);
                layout_changed(space);
            });
        if (!started)
            editor.layout_step = std::move(shown);
        m_shell.tell(shell::ask::Redraw{});
    }
    // After a step the space's layout app runs the layout's code as it now stands, and the
    // spaces are read again for their look and roles.
    void layout_changed(std::string const& space) {
        if (auto const& layouts = m_shell.running.layouts)
            if (auto found = layouts->by_space.find(space); found != layouts->by_space.end())
                if (auto const& handle = found->second.read().app())
                    handle->reload();
        if (keeping().themes.refresh_spaces)
            keeping().themes.refresh_spaces();
        m_shell.tell(shell::ask::Redraw{});
    }

    static void missing(std::string_view what) { log::failed(std::string(what) + " was not kept", "this window does not keep it yet"); }
    // Saves the changed preferences; false, logged under `failure` (the object and the missed
    // effect), when they were not written.
    bool kept(std::string_view failure, std::function<void(preferences::Preferences&)> const& change) {
        if (!keeping().keeps()) {
            log::failed(failure, "this window does not keep it yet");
            return false;
        }
        auto saved = keeping().change_preferences(change);
        if (!saved)
            log::failed(failure, saved.error());
        return static_cast<bool>(saved);
    }
    template<class F>
    void on_flows(std::string_view what, F&& f) {
        if (!m_shell.flows)
            return missing(what);
        f(*m_shell.flows);
    }
    bool themes(std::string_view what) {
        if (keeping().themes.keep_theme)
            return true;
        missing(what);
        return false;
    }
    // The theme the page edits, as the theme editing names it.
    shell::ThemeEditor target() const {
        shell::ThemeEditor shown;
        if (edited)
            shown.target = shell::theme_target::Named{*edited};
        else
            shown.target = shell::theme_target::AllSpaces{};
        return shown;
    }
    // Read at each press: the program may set the window's keeping after the first frame.
    Keeping const& keeping() const { return m_app.global<Keeping>(); }
    Shell& m_shell;
    gui::App& m_app;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The name as typed is kept at once; what could not be saved is logged.
void keep_person(std::string const& name, gui::App& app) {
    auto const& keeping = app.global<Keeping>();
    if (!keeping.set_person)
        return;
    if (auto kept = keeping.set_person(name); !kept)
        log::failed("your name could not be saved", kept.error());
}

// The Shell's own field: the page draws it, and its events reach the Shell. The person's
// name is also kept as it is typed, for as long as the page is drawn.
zorv_ui::kit::Field field_of(Shell& shell, FieldId id, gui::Window& window, gui::App& app) {
    auto const& field = FieldEntities::of(shell, window, app)[id];
    if (id == FieldId::PersonName)
        window.element_state<std::shared_ptr<gui::Subscription>>("settings-person-kept", [&] {
            return std::make_shared<gui::Subscription>(app.subscribe<zorv_ui::field::FieldEvent>(
                field.id(), [](zorv_ui::field::FieldEvent const& event, gui::App& app) {
                    if (auto const* changed = std::get_if<zorv_ui::field::field_event::Changed>(&event))
                        keep_person(changed->text.str(), app);
                }));
        });
    return field;
}

}

gui::Element settings_screen(Shell& shell, gui::Window& window, gui::App& app) {
    auto& keeping = app.global<Keeping>();
    auto calls = window.element_state<std::shared_ptr<ShellCalls>>("settings-calls",
                                                                  [&] { return std::make_shared<ShellCalls>(shell, app); });
    calls->window = &window;
    auto const* settings = std::get_if<nav::Settings>(&shell.nav.screen);
    auto const page = settings ? settings->page : shell.nav.settings_page;
    auto const& workspace = shell.data.workspace;
    settings::View view{shell.data.settings, workspace, shell.updater, calls->editor, nullptr, {}, {}, {}, {}, false, {}};
    if (keeping.grants)
        view.grants = keeping.grants();
    if (calls->edited)
        view.edited_space = workspace.find(*calls->edited);
    view.appearance = shell.appearance == preferences::Appearance::Light  ? zorv_ui::theme::Mode::Light
                      : shell.appearance == preferences::Appearance::Dark ? zorv_ui::theme::Mode::Dark
                                                                            : zorv_ui::theme::Mode::System;
    view.mcp_client_name = shell.fields[FieldId::McpClientName];
    view.cloud_mcp_loaded = !shell.data.settings.mcp.cloud.clients.empty() || (shell.flows && shell.flows->cloud_mcp_loaded());
    view.when = [](std::int64_t moment) { return zorv_mac::time::when(moment); };
    view.fields.name = field_of(shell, FieldId::PersonName, window, app);
    view.fields.cloud_address = field_of(shell, FieldId::CloudAddress, window, app);
    view.fields.mcp_port = field_of(shell, FieldId::McpPort, window, app);
    view.fields.mcp_client_name = field_of(shell, FieldId::McpClientName, window, app);
    if (page == nav::SettingsPage::Appearance) {
        // The custom accent's hex text and the description live with the page's editing
        // state; what the fields do with their text is the theme editing's.
        auto& custom = window.element_state<std::optional<zorv_ui::kit::Field>>("settings-field-accent", [&] {
            auto made = zorv_ui::field::TextField::make(window);
            made.placeholder = "#RRGGBB";
            made.submit_on_enter = true;
            return std::optional<zorv_ui::kit::Field>(app.create(std::move(made)));
        });
        auto& description = window.element_state<std::optional<zorv_ui::kit::Field>>("settings-field-description", [&] {
            auto made = zorv_ui::field::TextField::make(window).multi_line(3, 5);
            made.placeholder = "Like a paper notebook, with slightly larger text";
            made.submit_on_enter = true;
            return std::optional<zorv_ui::kit::Field>(app.create(std::move(made)));
        });
        view.fields.custom_accent = custom;
        view.fields.description = description;
        if (calls->custom_focus_due) {
            calls->custom_focus_due = false;
            window.focus(custom->read().focus_handle);
        }
    }
    return settings::render(view, page, calls, window, app);
}

}
