// keeping: what the Settings screen keeps through the live state and this computer's
// services, besides the sharing and MCP flows: the person's preferences, the week start
// the date controls and running apps follow, the data folder shown in Files, the device
// grants, the agent survey and the themes. The program puts one in the window's globals;
// a window without it (benches, tests of the pages alone) keeps nothing and says so in
// the log.
#pragma once

#include "app/permissions.h"
#include "app/preferences.h"
#include "app/shell/theme_editor.h"

#include "core/result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorv_mac::settings {

struct Keeping {
    // Saves the preferences as `change` leaves them; when the file wasn't written the kept
    // preferences stay as they were, and the failure is returned.
    std::function<zorv_core::Result<void>(std::function<void(preferences::Preferences&)> const& change)> change_preferences;
    // Keeps the person's name as typed.
    std::function<zorv_core::Result<void>(std::string const& name)> set_person;
    // The week start was kept: the date controls and the running apps follow it.
    std::function<void(preferences::WeekStart)> weeks_start_on;
    std::function<void(std::filesystem::path const&)> show_folder;
    std::function<std::vector<permissions::Grant>()> grants;
    std::function<zorv_core::Result<void>(permissions::Grant const&)> take_back;
    // Looks for the agents and tools again; the answer reaches the Shell's data.
    std::function<void()> scan_again;
    shell::ThemeKeeping themes;

    bool keeps() const { return static_cast<bool>(change_preferences); }
};

}
