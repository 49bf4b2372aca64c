// keys: the form controls' actions, their key contexts and the key bindings installed
// once at start-up, in a fixed order. No binding uses Tab: controls are reached through
// their focus handles' tab stops.
#pragma once

#include <array>
#include <cstddef>

namespace gui {
class ActionRegistry;
class App;
}

namespace zorv_ui::controls {

#define ZORV_CONTROL_ACTION(Name)                                            \
    struct Name {                                                            \
        static constexpr char const* name = "zorv_controls::" #Name;         \
        bool operator==(Name const&) const = default;                        \
    };
ZORV_CONTROL_ACTION(Previous)
ZORV_CONTROL_ACTION(Next)
ZORV_CONTROL_ACTION(First)
ZORV_CONTROL_ACTION(Last)
ZORV_CONTROL_ACTION(Up)
ZORV_CONTROL_ACTION(Down)
ZORV_CONTROL_ACTION(PreviousPage)
ZORV_CONTROL_ACTION(NextPage)
ZORV_CONTROL_ACTION(PreviousYear)
ZORV_CONTROL_ACTION(NextYear)
ZORV_CONTROL_ACTION(Confirm)
ZORV_CONTROL_ACTION(Cancel)
ZORV_CONTROL_ACTION(Toggle)
#undef ZORV_CONTROL_ACTION

inline constexpr char const* toggle_context = "ZorvToggle";
inline constexpr char const* segmented_context = "ZorvSegmented";
inline constexpr char const* tabs_context = "ZorvTabs";
inline constexpr char const* select_context = "ZorvSelect";
inline constexpr char const* slider_context = "ZorvSlider";
inline constexpr char const* date_picker_context = "ZorvDatePicker";
inline constexpr char const* calendar_context = "ZorvCalendar";
inline constexpr char const* time_parts_context = "ZorvTimeParts";
inline constexpr char const* color_picker_context = "ZorvColorPicker";

void register_actions(gui::ActionRegistry& registry);
// The 47 bindings in their fixed order, in one batch; once per process.
void bind_keys(gui::App& app);
inline constexpr std::size_t binding_count = 47;

}
