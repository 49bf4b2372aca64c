/*
 * Registers the controls' action types and builds the table that ties keystrokes to them, each
 * within one control's key context. The contexts share a small set of actions, so one key can mean
 * different things: up is Previous in a select, Next in a slider and Up in a calendar. The whole
 * table goes to the app's keymap in a single call.
 */
#include "ui/controls/keys.h"

#include "gui/app.h"
#include "gui/keymap.h"

#include <cassert>
#include <string>
#include <vector>

namespace zorv_ui::controls {

// Nothing derives this list from the header's declarations, so a new action needs its own line
// here as well.
void register_actions(gui::ActionRegistry& registry) {
    registry.register_unit<Previous>();
    registry.register_unit<Next>();
    registry.register_unit<First>();
    registry.register_unit<Last>();
    registry.register_unit<Up>();
    registry.register_unit<Down>();
    registry.register_unit<PreviousPage>();
    registry.register_unit<NextPage>();
    registry.register_unit<PreviousYear>();
    registry.register_unit<NextYear>();
    registry.register_unit<Confirm>();
    registry.register_unit<Cancel>();
    registry.register_unit<Toggle>();
}

void bind_keys(gui::App& app) {
    // Turns one table row into a KeyBinding; the action is taken by value so that it can be moved
    // in.
    auto binding = [](char const* context, char const* keys, gui::AnyAction action) {
        auto stroke = gui::parse_keystroke(keys);
        // The keystrokes are literals in the table below, so a failed parse is a mistake in a row,
        // not bad input. The dereference that follows relies on the parse having succeeded.
        assert(stroke && "a fixed keystroke of the controls must parse");
        return gui::KeyBinding{*stroke, std::move(action), std::string(context)};
    };
    // Calendars and time parts use Up and Down because left and right already take Previous and
    // Next there. Escape is bound in the select context alone.
    std::vector<gui::KeyBinding> batch{
        binding(toggle_context, "space", Toggle{}),
        binding(segmented_context, "left", Previous{}),
        binding(segmented_context, "right", Next{}),
        binding(segmented_context, "home", First{}),
        binding(segmented_context, "end", Last{}),
        binding(select_context, "up", Previous{}),
        binding(select_context, "down", Next{}),
        binding(select_context, "home", First{}),
        binding(select_context, "end", Last{}),
        binding(select_context, "enter", Confirm{}),
        binding(select_context, "space", Confirm{}),
        binding(select_context, "escape", Cancel{}),
        binding(tabs_context, "left", Previous{}),
        binding(tabs_context, "right", Next{}),
        binding(tabs_context, "home", First{}),
        binding(tabs_context, "end", Last{}),
        // A slider's page keys run the other way round from a calendar's.
        binding(slider_context, "left", Previous{}),
        binding(slider_context, "down", Previous{}),
        binding(slider_context, "right", Next{}),
        binding(slider_context, "up", Next{}),
        binding(slider_context, "pagedown", PreviousPage{}),
        binding(slider_context, "pageup", NextPage{}),
        binding(slider_context, "home", First{}),
        binding(slider_context, "end", Last{}),
        binding(date_picker_context, "enter", Confirm{}),
        binding(date_picker_context, "space", Confirm{}),
        binding(date_picker_context, "down", Down{}),
        binding(calendar_context, "left", Previous{}),
        binding(calendar_context, "right", Next{}),
        binding(calendar_context, "up", Up{}),
        binding(calendar_context, "down", Down{}),
        binding(calendar_context, "pageup", PreviousPage{}),
        binding(calendar_context, "pagedown", NextPage{}),
        binding(calendar_context, "shift-pageup", PreviousYear{}),
        binding(calendar_context, "shift-pagedown", NextYear{}),
        binding(calendar_context, "home", First{}),
        binding(calendar_context, "end", Last{}),
        binding(calendar_context, "enter", Confirm{}),
        binding(calendar_context, "space", Confirm{}),
        binding(time_parts_context, "up", Up{}),
        binding(time_parts_context, "down", Down{}),
        binding(time_parts_context, "left", Previous{}),
        binding(time_parts_context, "right", Next{}),
        binding(time_parts_context, "enter", Confirm{}),
        binding(color_picker_context, "enter", Confirm{}),
        binding(color_picker_context, "space", Confirm{}),
        binding(color_picker_context, "down", Next{}),
    };
    // Adding or removing a row means changing binding_count in the header too. The rows now come
    // to 1 for toggles, 4 segmented, 7 select, 4 tabs, 8 slider, 3 date picker, 12 calendar, 5
    // time parts and 3 colour picker, which makes 47.
    assert(batch.size() == binding_count);
    app.keymap().bind_all(std::move(batch));
}

}
