// access_messages: what the schema reader says about a table's .access(...) rules.
#pragma once

#include <string_view>

namespace zorv_check::schema {

// Wording for refused .access rules, from the form of the call down to the soundness of a through
// rule, where {own} is the table whose rows are guarded, {other} the table that lists who may see
// them and {c} the column both share.
inline constexpr std::string_view access_form =
    "write who may see and change rows as .access({ read: \"own\", write: \"own\" }), with read and write each optional";
inline constexpr std::string_view key_once = "give {key} once";
inline constexpr std::string_view access_once = "use .access(...) once";
inline constexpr std::string_view functions_is_for_write =
    "\"functions\" is for write: every table is read by its app's screen, so read takes \"everyone\", \"own\", "
    "role(\"accounting\") or through(table, \"column\")";
inline constexpr std::string_view at_least_one = "list at least one rule, like [\"own\"]";
inline constexpr std::string_view rule_form =
    "a rule is \"everyone\", \"own\", role(\"accounting\"), through(table, \"column\") or a list of them, and write "
    "also takes \"functions\"";
// Meant for a list such as ["own", "functions"], where "functions" is valid for write but not
// beside another rule.
inline constexpr std::string_view functions_alone =
    "write: \"functions\" stands alone: only the app's functions write, so it can't share a list with other rules";
inline constexpr std::string_view role_form =
    "write role(\"accounting\") with the app role's name as text, which an owner or admin gives to members";
inline constexpr std::string_view through_form =
    "write through(table, \"column\") with a table of this schema.ts and a column both tables have, like "
    "through(projectMembers, \"projectId\")";
inline constexpr std::string_view through_member =
    "through({other}, \"{c}\") finds members in {other}.member: give {other} a member: text() column holding each "
    "member's id";
// With through(projectMembers, "projectId") on a table tasks, this asks for projectId in both
// tasks and projectMembers, with one type.
inline constexpr std::string_view through_column =
    "through({other}, \"{c}\") matches {c} of {own} with {c} of {other}: declare {c} in both, with the same type";
// A through rule is only as strict as the writes to {other}: a row added there widens what its
// member sees in {own}.
inline constexpr std::string_view through_writers =
    "{other} decides who may see rows of {own}, so only this app's functions may write it, or a member could add "
    "themselves to see more: give {other} .access({ write: \"functions\" })";

}
