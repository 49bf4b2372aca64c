// rules_messages: what the folder-level source rules say about app.json, foreign files,
// app.tsx and the roles schema.ts names. "{...}" marks an inserted value.
#pragma once

#include <array>
#include <string_view>

namespace zorv_check::rules_messages {

// Holds the wording for problems of the folder as a whole, together with the lists of allowed
// icons and colors. rules.cpp picks a text and hands it to filled with the values for its slots,
// so a slot's name here and the key in that call must be spelled alike. Texts without slots, such
// as this one, are used as they stand.
inline constexpr std::string_view manifest_missing = "app.json is missing: it gives the app's id, name, icon and color.";
// {reason} arrives without its place, which manifest_problems cuts off and puts into the
// diagnostic; the full stop is added here.
inline constexpr std::string_view manifest_invalid = "app.json is not a valid app manifest: {reason}.";
inline constexpr std::string_view id_not_folder = "id is \"{id}\" but the app's folder is \"{folder}\": they must be the same.";
// The test compares the folder with layout_app while this text spells out default-layout, so the
// two have to be kept in step.
inline constexpr std::string_view layout_role_elsewhere =
    "role \"layout\" belongs to default-layout, the space's window: remove role from {folder}'s app.json.";
inline constexpr std::string_view name_empty = "name is empty: give the app the short name people see.";
inline constexpr std::string_view uses_itself =
    "\"uses\" names \"{entry}\", this app itself: an app reads its own tables and calls its own functions without naming itself.";
inline constexpr std::string_view uses_not_an_app =
    "\"uses\" names \"{entry}\", which is not an app: name each app by its folder, such as \"team-clocks\".";
inline constexpr std::string_view bad_role = "\"roles\" names \"{role}\": {problem}.";
inline constexpr std::string_view bad_icon = "icon \"{icon}\" is not a kit icon. Use one of: {icons}.";
// The list's slot is {colours}, unlike {color} for the value given; the call in manifest_problems
// uses the same two spellings.
inline constexpr std::string_view bad_color = "color \"{color}\" is not an app color. Use one of: {colours}.";
// Chosen over foreign_file when the path ends in .json, since such data can move into a .ts file
// or a table.
inline constexpr std::string_view json_file =
    "{path} can't be used: an app imports only .ts and .tsx files. Keep fixed data in a .ts file as an exported const, "
    "and data the person adds in schema.ts tables.";
inline constexpr std::string_view foreign_file =
    "{path} is not part of a tallowin app: there is no browser, HTML, CSS or JavaScript file. tallowin draws the default "
    "export of app.tsx with the kit from \"zorv\"; delete {path} and write the app in TypeScript (.ts and .tsx).";
inline constexpr std::string_view no_default_export =
    "app.tsx has no default export: export the app's root component, as in export default function App() { ... }.";
inline constexpr std::string_view undeclared_role =
    "role(\"{role}\") names a role this app doesn't declare: add \"roles\": [\"{role}\"] to app.json, so the space's "
    "owner or an admin sees the app needs it and gives it to members";
inline constexpr std::string_view app_tsx_missing = "app.tsx is missing: it holds the app's root component as its default export.";
// Used only for a layout app whose sources were all parsed. AppArea may stand in any of them, yet
// the problem is placed on app.tsx.
inline constexpr std::string_view place_app_area =
    "default-layout must place <AppArea /> where apps open; without it the open app, Chat, the space home and Settings "
    "have nowhere to draw. Import AppArea from \"zorv/layout\" and put <AppArea /> beside the Sidebar, as in <Box "
    "direction=\"row\" height=\"fill\"><Sidebar>\xE2\x80\xA6</Sidebar><AppArea /></Box>.";
// A source the parser could not follow to its end.
inline constexpr std::string_view too_deeply_nested =
    "{file} is too deeply nested to read: write it with fewer brackets and calls inside each other";

inline constexpr std::array<std::string_view, 9> app_colors = {"orange", "violet", "blue",     "green", "yellow",
                                                               "pink",   "teal",   "graphite", "sand"};

// The count must match the names. Too small a count doesn't compile, while too large a one is
// filled up with empty strings, and an empty icon would then pass the test in manifest_problems.
// app_colors follows the same rule.
inline constexpr std::array<std::string_view, 76> kit_icons = {
    "home",     "chat",     "bolt",      "bot",       "terminal", "globe",  "yen",     "clock",       "code",
    "store",    "sliders",  "sidebar",   "search",    "plus",     "minus",  "chevrons-up-down", "chevron-right",
    "chevron-down", "chevron-left", "check", "x", "branch", "undo", "redo", "lock", "shield", "folder", "link",
    "play",     "pause",    "stop",      "dots",      "arrow-up", "arrow-right", "mail", "database", "users",
    "server",   "phone",    "laptop",    "plug",      "refresh",  "calendar", "warning", "fork", "bell", "grid",
    "key",      "pulse",    "hash",      "sun",       "moon",     "file",   "eye",     "receipt",     "share",
    "layers",   "mic",      "paperclip", "trash",     "edit",     "star",   "heart",   "filter",      "download",
    "upload",   "image",    "map-pin",   "tag",       "wallet",   "chart",  "list",    "info",        "help",
    "external", "copy"};

}
