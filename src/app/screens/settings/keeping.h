// keeping: what the Settings screen keeps through the live state and this computer's
// services, besides the sharing and MCP flows: the person's preferences, the week start
// the date controls and running apps follow, the data folder shown in Files, the device
// grants, the agent survey and the themes. The program puts one in the window's globals;
// a window without it (benches, tests of the pages alone) keeps nothing and says so in
// the log.
#pragma once

#include "app/live/space_file.h"
#include "app/permissions.h"
#include "app/preferences.h"

#include "core/result.h"
#include "core/theme/choice.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::settings {

// What the Appearance page asks of a space's layout: one of the three choices, or taking
// back the last change of the space's layout (`own`: the person's own), where a redo given
// `only` brings back that undo alone.
enum class LayoutChoice : std::uint8_t { UseSpaceLayout, UseOfficialLayout, UseOwnLayoutForEveryone };
struct LayoutTakeBack {
    bool own = false;
    bool redo = false;
    std::optional<std::uint64_t> only;
};
using LayoutWork = std::variant<LayoutChoice, LayoutTakeBack>;
// The change an undo or redo took back: its summary and the commit it landed as.
struct TakenBack {
    std::string summary;
    std::optional<std::uint64_t> commit;
};
// A choice answers with none; a take-back with what it took, or none when there was nothing
// (or not the change asked for) to take.
using LayoutAnswer = zorv_core::Result<std::optional<TakenBack>>;

// How theme changes are kept (the live state in the program, a record in tests).
struct ThemeKeeping {
    std::function<zorv_core::Result<void>(std::string const& space, zorv_core::theme::ThemeChoice const&)> keep_theme;
    std::function<zorv_core::Result<void>(zorv_core::theme::ThemeChoice const&)> keep_theme_of_all_spaces;
    std::function<zorv_core::Result<void>(std::string const& space, live::LayoutPreset)> choose_layout;
    std::function<zorv_core::Result<void>(std::string const& space)> use_theme_of_all_spaces;
    std::function<void()> refresh_spaces;
};

struct Keeping {
    // Changes the kept preferences and saves them; when the file wasn't written the change
    // still holds for the run, and the failure is returned.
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
    ThemeKeeping themes;
    // Runs the layout work on the space in the background; `done` is called on the UI thread.
    // False, and `done` never called, when the space cannot be opened.
    std::function<bool(std::string const& space, LayoutWork const& work, std::function<void(LayoutAnswer)> done)> change_layout;

    bool keeps() const { return static_cast<bool>(change_preferences); }
};

}
