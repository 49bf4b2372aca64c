// take_back_messages: the texts of taking a change back (undo) or taking an undo back (redo).
#pragma once

#include <string_view>

namespace zorv_check::turn {

// Also the answer for a commit that was found but that made_by_someone() turns down.
inline constexpr std::string_view not_in_history = "That change isn't in this space's history.";
inline constexpr std::string_view undone_already = "That change was undone already.";
inline constexpr std::string_view nothing_to_redo = "That change isn't undone, so there is nothing to redo.";
inline constexpr std::string_view someone_elses_layout = "That change is someone else's own layout, so only they can take it back.";
inline constexpr std::string_view layout_admins = "Only the space's owner and its admins can take back a change to its layout.";
inline constexpr std::string_view chosen_users =
    "{name} is used only by the people its owner or admins chose, so only they can take back a change to it.";
// role_problem fills {who} with the owner alone, or with the admins and the owner, by who may
// change the app.
inline constexpr std::string_view take_back_only_who = "Only {who} may change {name}, so only they can take back a change to it.";
// Answers an undo; the next text answers a redo stopped by the same source comparison.
inline constexpr std::string_view changed_after = "{name} changed after that change; undo that change first";
inline constexpr std::string_view changed_since = "{name} changed since, so this can't come back";
// The step's intent is appended directly, so the trailing space must stay: "Add notes" becomes
// "Undo: Add notes".
inline constexpr std::string_view undo_intent = "Undo: ";
inline constexpr std::string_view redo_intent = "Redo: ";

}
