// messages: the texts of the turn gate, for the agent that made the turn.
#pragma once

#include <string_view>

namespace zorv_check::turn {

// Returned as a refusal of the whole turn as soon as such a folder is met, whatever else the turn
// holds.
inline constexpr std::string_view others_own_layout =
    "A member's own layout is theirs alone: a turn changes only the own layout of the member who sent it.";
// Words in braces here and below are filled in by name, so renaming one means changing the key at
// each place that fills the text.
inline constexpr std::string_view not_an_app_folder =
    "The folder {folder} can't be an app: an app's folder is its id, made of lowercase letters, digits and dashes, "
    "such as reading-list.";
// The quoted path is the one the agent sent, so it can find the file.
inline constexpr std::string_view bad_path =
    "The file path \"{path}\" in {folder}/ can't be stored: name each file by its path inside the app's folder, with "
    "/ between names, and leave out empty names, \".\", \"..\", a leading /, backslashes and control characters.";
// Has no placeholders and is sent as it stands; braces added here would reach the agent unfilled.
inline constexpr std::string_view guest =
    "The person you work for is a guest in this space: guests use its apps and never change or make them. Change "
    "nothing, and tell them the space's owner or an admin can make them a member.";
inline constexpr std::string_view not_a_user =
    "The person you work for doesn't use {name}, so it isn't theirs to change. Change nothing in {folder}/ and tell "
    "them that the space's owner or an admin chooses who uses it.";
// Shared by the admin and member refusals, with {who} and {role} taken from the phrases below.
inline constexpr std::string_view only_who =
    "Only {who} may change {name}, and the person you work for is {role}. Change nothing in {folder}/ and tell them "
    "who may change it; a new app is theirs to make, so offer to make what they asked as an app of its own.";
// Used when a member's turn holds the space's layout itself, not their own.
inline constexpr std::string_view member_layout =
    "Only the space's owner and its admins change the layout everyone in it sees, and the person you work for is "
    "neither. tallowin keeps a change to default-layout/ as their own layout, which only they see: make the change "
    "again.";
// These four are parts of a sentence, set into the middle of only_who, so they start in lower case
// and have no full stop.
inline constexpr std::string_view owner_alone = "the owner alone";
inline constexpr std::string_view admins_and_owner = "the admins and the owner";
inline constexpr std::string_view an_admin = "an admin";
inline constexpr std::string_view a_member = "a member";
// Placed on default-layout/schema.ts, even if that file declares nothing.
inline constexpr std::string_view own_layout_tables =
    "The person's own layout keeps no tables: only they see it, and tables are the space's. Keep data in an app, and "
    "remove schema.ts from default-layout/.";
// {name} is the app's display name, while {owner} is its id, because "uses" lists ids.
inline constexpr std::string_view table_taken =
    "The table {table} belongs to the app {name}. To read it, add \"{owner}\" to \"uses\" in app.json, leave it out "
    "of this schema.ts and query it by name, typed as Row<\"{table}\">; to keep rows of this app's own, give its "
    "table another name";

}
