/*
 * Edits node props and looks up names for the tree protocol. Null values never stay as props, and
 * lookups by name or event give none when nothing matches.
 */
#include "core/tree.h"

#include <algorithm>

namespace zorv_core::tree {

namespace {

// Handler props by event number; empty for the events the runtime handles itself.
constexpr std::array<std::string_view, event_count> handler_props{
    "onPress", "onChange", "onSubmit", "onCommit", "onFocus", "onBlur", "onDrop", "onOpen", "onClose", "onSelect",
    "", "onKeyDown", "onKeyUp", "onPointerDown", "onPointerMove", "onPointerUp", "onPointerEnter", "onPointerLeave", "onWheel", "onMotionEnd",
    "onDragStart", "onDragEnd", "", "onPlay", "onPause", "onEnded", "onTime", "onCapture", "onRefuse", "onPaste",
    "onStroke", "onView", "onFollow", "onOpenPage", "onSuggestion", "", ""};

}

Props without_nulls(Props props) {
    std::erase_if(props.members, [](json::Member const& member) { return member.value.is_null(); });
    return props;
}

// Changes apply in order, and removing an absent prop does nothing. For example, a=1, b=2 changed
// by a=null, c=3 becomes b=2, c=3.
void set_props(Props& props, Props const& changes) {
    for (auto const& change : changes.members) {
        auto const same_key = [&](json::Member const& member) { return member.key == change.key; };
        if (change.value.is_null()) {
            std::erase_if(props.members, same_key);
            continue;
        }
        auto found = std::find_if(props.members.begin(), props.members.end(), same_key);
        if (found != props.members.end())
            found->value = change.value;
        else
            props.add(change.key, change.value);
    }
}

std::optional<Part> part_of(Props const& props) {
    auto const* name = props.find("name");
    auto const* text = name ? name->string() : nullptr;
    if (!text)
        return std::nullopt;
    // The index in the name table is the part's number, so "app-area" at index 1 gives
    // Part::AppArea.
    for (std::size_t i = 0; i < part_json_names.size(); ++i) {
        if (part_json_names[i] == *text)
            return static_cast<Part>(i);
    }
    return std::nullopt;
}

std::optional<std::string_view> handler_prop(EventName event, Kind kind) {
    // Must come before the table lookup, which knows only the event and would answer "onPress".
    if (event == EventName::Press && kind == Kind::Table)
        return "onRowPress";
    auto const prop = handler_props[static_cast<std::size_t>(event)];
    // The empty entries are numbers 10, 22, 35 and 36.
    if (prop.empty())
        return std::nullopt;
    return prop;
}

}
