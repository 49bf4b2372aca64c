// file_rules_messages: what the rules inside one source file say. "{...}" marks an
// inserted value.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace zorv_check::file_rules_messages {

// AppFiles::from_sources keeps a .d.ts file among the sources, because its name ends in .ts, so it
// isn't in the foreign list and needs a text of its own.
inline constexpr std::string_view no_d_ts =
    "An app has no .d.ts files: tallowin writes the typings, and the types an app needs go in its .ts and .tsx files.";
inline constexpr std::string_view html_element =
    "<{name}> is not part of the kit: tallowin has no HTML elements. Use Box for layout and Text for text.";
inline constexpr std::string_view to_locale =
    "toLocaleString and its relatives ignore locales and options in tallowin, so the result would be wrong. Use "
    "format.number, format.money or format.date from \"zorv\"; format.date takes { timeZone } for times in other cities.";
inline constexpr std::string_view intl =
    "Intl does not exist in tallowin. Format with format.number, format.money and format.date from \"zorv\"; "
    "format.date takes { timeZone } for times in other cities.";
// {app} is the string given to useEvent. A layout doesn't get this text; importing useEvent there
// brings layout_lacks instead.
inline constexpr std::string_view use_event_uses =
    "useEvent hears only the apps this app uses: add \"{app}\" to \"uses\" in app.json to hear it.";
// Serves two cases: a declaration marked declare, and a module named by a string or called global,
// even without declare of its own.
inline constexpr std::string_view no_declare =
    "declare tells the type check about something that does not exist when the app runs. Use the kit from \"zorv\" and "
    "the app's own code instead.";
inline constexpr std::string_view functions_no_apps =
    "\"{spec}\" can't be imported here: a function in functions.ts calls no other app. Call it from the app's screen instead.";
// For whatever is neither "zorv" nor under apps/, so "./util" and "zorv/schema" both get it when
// functions.ts imports them.
inline constexpr std::string_view functions_only_zorv =
    "functions.ts imports only from \"zorv\": what a function needs goes in functions.ts itself.";
inline constexpr std::string_view schema_only_schema =
    "schema.ts imports only from \"zorv/schema\": tallowin reads it on its own, apart from the app's code.";
inline constexpr std::string_view layout_module =
    "\"zorv/layout\" holds the parts of the space's window, and only default-layout can use it. An app draws with the "
    "kit from \"zorv\".";
inline constexpr std::string_view schema_module =
    "\"zorv/schema\" is only for schema.ts. App code reads tables with useQuery and writes them with db, both from \"zorv\".";
// {spec} is the whole specifier and {id} what follows "apps/": "apps/crm" asks for "crm" in uses.
inline constexpr std::string_view unused_app =
    "\"{spec}\" is an app this app doesn't use: add \"{id}\" to \"uses\" in app.json to call what it offers.";
inline constexpr std::string_view outside_folder = "\"{spec}\" points outside the app's folder: an app imports only its own files.";
inline constexpr std::string_view schema_import =
    "schema.ts is read by tallowin, not imported: type rows with Row<\"table\"> and write them with db, both from \"zorv\".";
// The last case for a specifier that isn't relative: it matched none of the known names, as with
// "lodash".
inline constexpr std::string_view not_available =
    "\"{spec}\" is not available in tallowin: import the kit from \"zorv\" and the app's own files with relative paths "
    "like \"./list\".";
inline constexpr std::string_view apps_by_name = "Import what {id} offers by name, as in import { addMember } from \"{spec}\".";
// {reason} is one of the texts below, each a clause that starts in lower case after the colon and
// brings its own full stop.
inline constexpr std::string_view layout_lacks = "The layout has no {name}: {reason}";
// The five names here repeat functions_kit by hand, so a change to that list has to be made in
// this text as well.
inline constexpr std::string_view functions_lacks =
    "functions.ts runs without a screen, so {name} is not there: it uses db, sql, format, emit, member from \"zorv\", and types.";
inline constexpr std::string_view functions_default =
    "functions.ts has no default export: export each function by its name, as in export async function addMember(\xE2\x80\xA6).";
// Shown for an exported variable statement, so export const add = async () => 1 is refused too,
// though its value is an async function.
inline constexpr std::string_view functions_values =
    "functions.ts exports functions and types only: write export async function name(\xE2\x80\xA6) { \xE2\x80\xA6 }, and keep other values unexported.";
inline constexpr std::string_view functions_class =
    "functions.ts exports functions and types only: write export async function name(\xE2\x80\xA6) { \xE2\x80\xA6 }.";
inline constexpr std::string_view functions_async =
    "functions.ts exports async functions: this app's screen and the apps that use it call each one where the space "
    "lives, so a call always gives a promise. Write export async function name(\xE2\x80\xA6): Promise<\xE2\x80\xA6> { \xE2\x80\xA6 }.";
inline constexpr std::string_view dynamic_import =
    "import() is not available in tallowin: import modules with an import declaration at the top of the file.";

inline constexpr std::string_view talks_between =
    "it talks between the copies of one app open on several computers, and nobody opens the layout. Do it in an app, "
    "which the layout opens with openApp from \"zorv/layout\".";
inline constexpr std::string_view works_on_screen =
    "it works on an app's screen, and the layout is the window around the apps. Do it in an app, which the layout opens "
    "with openApp from \"zorv/layout\".";
inline constexpr std::string_view hears_apps =
    "it hears the apps an app names in \"uses\", and the layout names none. Show it in the app it comes from, which the "
    "layout opens with openApp from \"zorv/layout\".";
inline constexpr std::string_view speaks_for_app =
    "it speaks for an app, on its tile or under its name, and the layout has neither. Call it from the app it is about.";
inline constexpr std::string_view shares_state =
    "it shares an app's state with the others who have that app open, and nobody opens the layout. Show who is in the "
    "space with useMembers(): here is true for those who have it open now.";

// Pairs a kit name with the reason a layout can't import it. The name compared is the one the kit
// exports, so { send as post } matches send. The size is part of the type: one more entry without
// raising it doesn't compile, while a size too large leaves pairs of empty views at the end.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 11> layout_refused = {{
    {"send", talks_between},     {"useChannel", talks_between}, {"copy", works_on_screen},  {"print", works_on_screen},
    {"pickFile", works_on_screen}, {"saveFile", works_on_screen}, {"openLink", works_on_screen}, {"useEvent", hears_apps},
    {"notify", speaks_for_app},  {"setBadge", speaks_for_app},  {"usePresence", shares_state},
}};

// What functions.ts may import from "zorv" as a value. Names imported with type are skipped before
// this list is searched, which is how types pass. The size has to follow the entries, as above.
inline constexpr std::array<std::string_view, 5> functions_kit = {"db", "sql", "format", "emit", "member"};

}
