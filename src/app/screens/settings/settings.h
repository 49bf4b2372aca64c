// settings: the Settings screen, drawn anew every frame from the window's state. A fixed
// navigation column on the left lists the nine pages; the chosen one stands on the right
// in a scroll view of its own, so each page keeps its scroll position. The screen keeps
// nothing: everything comes from the view below (references valid for one frame) and
// every control calls one operation of `Calls`.
#pragma once

#include "app/live/controller.h"
#include "app/nav.h"
#include "app/permissions.h"
#include "app/screens/settings/calls.h"
#include "app/updating.h"

#include "ui/kit/input.h"
#include "ui/theme/theme.h"

#include "gui/element.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::settings {

// The last layout change made from the Appearance page.
struct LayoutStep {
    enum class State : std::uint8_t { Changed, Undoing, Undone, Redoing, Noted };
    std::string space;
    State state = State::Changed;
    std::optional<std::string> note;
    bool own = false;                     // the person's own layout changed, not the space's
    std::optional<std::uint64_t> undone;  // the commit the Undo landed as, which Redo takes back
    bool operator==(LayoutStep const&) const = default;
};

// The window's editing state of the Appearance page.
struct ThemeEditor {
    std::optional<LayoutStep> layout_step;
    std::optional<float> measured_width;  // replaced only when it moves by more than 0.5 px
    bool custom_open = false;             // the custom accent editor shows
};

// The text fields the pages edit; a page draws a plain box where one is missing.
struct Fields {
    std::optional<zorv_ui::kit::Field> name, cloud_address, mcp_port, mcp_client_name, custom_accent, description;
};

struct View {
    live::SettingsModel const& model;
    live::workspace::Workspace const& workspace;
    updating::Updating const& updating;
    ThemeEditor const& editor;
    live::workspace::Space const* edited_space = nullptr;  // none: the theme of all spaces
    zorv_ui::theme::Mode appearance = zorv_ui::theme::Mode::System;
    std::vector<permissions::Grant> grants;
    Fields fields;
    std::string mcp_client_name;  // the name field's text
    bool cloud_mcp_loaded = false;  // the remote clients were loaded once
    // The words for a moment in milliseconds ("Just now", "09:07", …).
    std::function<std::string(std::int64_t)> when;
};

// The label of a page, which is also its title.
std::string_view page_label(nav::SettingsPage page);
inline constexpr std::size_t page_count = 9;

// The whole screen.
gui::Element render(View const& view, nav::SettingsPage page, std::shared_ptr<Calls> const& calls, gui::Window& window,
                    gui::App& app);

}
