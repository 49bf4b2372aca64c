/*
 * Draws the Settings screen inside a Shell window. Each frame render_in_shell fetches the
 * ShellCalls object kept in the window's element state, fills a fresh View from the shell's data
 * and fields, and hands both to the settings render. What the person does comes back through
 * ShellCalls, which either changes the shell or its own editing state, or writes a log line. The
 * next frame reads that state again, so whatever must last between frames has to live in the shell
 * or in the element state, not in the View.
 */
#include "app/screens/settings/in_shell.h"

#include "app/log.h"
#include "app/screens/settings/settings.h"
#include "app/shell/field_entities.h"
#include "app/time.h"

#include "gui/app.h"
#include "gui/window.h"

#include <memory>
#include <utility>

namespace zorv_mac::settings {

namespace {

using shell::FieldId;

// The page's operations on the shell.
class ShellCalls final : public Calls {
public:
    // The object outlives the frame that makes it and keeps a plain reference, so the shell has to
    // live at least as long as the window's element state.
    explicit ShellCalls(shell::Shell& shell) : m_shell(shell) {}

    // The Appearance page's editing state. It is kept here because the View that carries it to the
    // page is rebuilt each frame.
    ThemeEditor editor;
    std::optional<std::string> edited;  // the edited space, none: all spaces
    // A request to focus the custom accent field. It is raised by an event and met in the next
    // drawing of the Appearance page, because the field may not exist before then.
    bool custom_focus_due = false;

    // The page is captured by value and applied inside navigate, so the change of screen goes
    // through the shell's own navigation rather than being written into nav directly.
    void open_page(nav::SettingsPage page) override {
        m_shell.navigate([page](nav::Nav& n) { n.open_settings_page(page); });
    }
    void forget_mcp_setup() override { m_shell.data.settings.mcp.setup.reset(); }
    // Returns a copy, so the caller's setup stays usable after forget_mcp_setup has cleared the
    // kept one.
    std::optional<live::mcp_model::Setup> kept_mcp_setup() const override { return m_shell.data.settings.mcp.setup; }
    void edit_theme_of(std::optional<std::string> space) override { edited = std::move(space); }
    // The focus request follows the new state: opening asks for focus, and closing again before a
    // frame is drawn withdraws it.
    void toggle_custom_accent() override {
        editor.custom_open = !editor.custom_open;
        custom_focus_due = editor.custom_open;
    }
    void measured_width(float width) override { editor.measured_width = width; }

    void start_weeks_on(preferences::WeekStart) override { missing("the week start"); }
    void check_for_updates_automatically(bool) override { missing("the automatic update check"); }
    void send_fault_reports(bool) override { missing("the fault-report choice"); }
    void check_now() override { missing("the update check"); }
    void restart_to_update() override { missing("the restart to update"); }
    void show_data_folder() override { missing("showing the data folder"); }
    void choose_default_agent(zorv_core::agent::AgentKind) override { missing("the default agent"); }
    void scan_again() override { missing("the agent scan"); }
    void take_back(permissions::Grant) override { missing("taking a permission back"); }
    void sign_in_with_google() override { missing("the sign-in"); }
    void sign_out_of_cloud() override { missing("the sign-out"); }
    void allow_mcp_client() override { missing("allowing an MCP client"); }
    void revoke_mcp_client(std::string const&) override { missing("taking back an MCP client's access"); }
    void let_mcp_client_write(std::string const&, bool) override { missing("what an MCP client may do"); }
    void let_mcp_client_ask_first(std::string const&, bool) override { missing("whether an MCP client asks first"); }
    void reach_with_mcp_client(std::string const&, std::string const&, bool) override { missing("the spaces an MCP client reaches"); }
    void undo_mcp_change(std::string const&, std::int64_t) override { missing("undoing an MCP client's change"); }
    void reach_with_cloud_mcp_client(std::string const&, std::string const&, bool) override {
        missing("the spaces a remote MCP client reaches");
    }
    void enqueue_cloud_mcp_op(std::string const&, live::mcp_model::ClientOp) override { missing("a change of a remote MCP client"); }
    void undo_cloud_mcp_change(std::string const&, std::int64_t) override { missing("undoing a remote MCP client's change"); }
    void set_appearance(zorv_ui::theme::Mode) override { missing("the appearance"); }
    void choose_theme(std::string const&) override { missing("the theme"); }
    void use_theme_of_all_spaces(std::string const&) override { missing("the theme of all spaces for a space"); }
    void lay_out_edited_space(LayoutPreset) override { missing("the layout"); }
    void use_own_layout_for_everyone(std::string const&) override { missing("the layout for everyone"); }
    void use_space_layout(std::string const&) override { missing("the space's layout"); }
    void use_official_layout(std::string const&) override { missing("the official layout"); }
    void undo_layout_step() override { missing("undoing the layout step"); }
    void redo_layout_step() override { missing("redoing the layout step"); }
    void adjust_theme(std::function<void(zorv_core::theme::Adjustments&)> const&) override { missing("the theme adjustment"); }
    void pick_custom_accent(zorv_core::theme::Color) override { missing("the custom accent"); }
    void reset_theme() override {
        // Closes the custom accent editor first; this part takes effect in the window whatever
        // becomes of the reset.
        editor.custom_open = false;
        missing("resetting the theme");
    }

private:
    // Takes the operation as a noun phrase that must read well before "was not kept": "the week
    // start" is logged as "the week start was not kept". It touches no state, so the page goes on
    // showing the values it had.
    static void missing(std::string_view what) { log::failed(std::string(what) + " was not kept", "this window does not keep it yet"); }
    shell::Shell& m_shell;
};

// The Shell's own field: the page draws it, and its events reach the Shell.
zorv_ui::kit::Field field_of(shell::Shell& shell, FieldId id, gui::Window& window, gui::App& app) {
    // Looks the field up by id among the entities that belong to this shell and window, so the
    // text typed on the page and the shell's own field are one.
    return shell::FieldEntities::of(shell, window, app)[id];
}

}

gui::Element render_in_shell(shell::Shell& shell, gui::Window& window, gui::App& app) {
    // The lambda makes the object when the window holds none under this key. The local shared
    // pointer keeps it alive through the frame, while the page's handlers hold only weak
    // references.
    auto calls = window.element_state<std::shared_ptr<ShellCalls>>("settings-calls", [&] { return std::make_shared<ShellCalls>(shell); });
    auto const* settings = std::get_if<nav::Settings>(&shell.nav.screen);
    // When the current screen is not Settings, get_if gives null and the page the navigation
    // remembers is drawn instead.
    auto const page = settings ? settings->page : shell.nav.settings_page;
    // The updating state is the same fixed value in each frame, so what the version row shows here
    // is what update_line answers for Unavailable.
    static updating::Updating const unavailable = updating::Unavailable{};

    auto const& workspace = shell.data.workspace;
    // The values are matched to the View's members by position, so a member added in the middle
    // shifts the ones after it. The empty ones are placeholders, several of them filled in below.
    View view{shell.data.settings, workspace, unavailable, calls->editor, nullptr, {}, {}, {}, {}, false, false, {}};
    // With no edited space the View keeps its empty value, which stands for the theme of all
    // spaces.
    if (calls->edited)
        view.edited_space = workspace.find(*calls->edited);
    // Only Dark is tested, so any other appearance the window reports counts as Light.
    view.appearance = window.appearance() == gui::Appearance::Dark ? zorv_ui::theme::Mode::Dark : zorv_ui::theme::Mode::Light;
    view.mcp_client_name = shell.fields[FieldId::McpClientName];
    view.cloud_mcp_loaded = !shell.data.settings.mcp.cloud.clients.empty();
    view.when = [](std::int64_t moment) { return zorv_mac::time::when(moment); };
    view.fields.name = field_of(shell, FieldId::PersonName, window, app);
    view.fields.cloud_address = field_of(shell, FieldId::CloudAddress, window, app);
    view.fields.mcp_port = field_of(shell, FieldId::McpPort, window, app);
    view.fields.mcp_client_name = field_of(shell, FieldId::McpClientName, window, app);
    // The two fields below are made the first time the Appearance page is drawn and then found
    // again by key, so their text survives a visit to another page.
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
            auto made = zorv_ui::field::TextField::make(window).multi_line(1, 4);
            made.placeholder = "Like a paper notebook, with slightly larger text";
            made.submit_on_enter = true;
            return std::optional<zorv_ui::kit::Field>(app.create(std::move(made)));
        });
        view.fields.custom_accent = custom;
        view.fields.description = description;
        // The flag is cleared before focusing, so one opening moves the focus once; left set, it
        // would pull the focus back to this field in each frame. While another page is shown it
        // simply waits.
        if (calls->custom_focus_due) {
            calls->custom_focus_due = false;
            window.focus(custom->read().focus_handle);
        }
    }
    // The shared pointer is handed on as the reference the pages copy into their handlers.
    return render(view, page, calls, window, app);
}

}
