// queries_messages: what the checker says about an app's SQL templates.
#pragma once

#include <string_view>

namespace zorv_check::queries_messages {

// Wording for refused SQL templates: fixed texts with slots such as {name}, {table} and {app} for
// the values of the case. The braces in ${done} and ${shop} are sample code for the reader, so a
// new slot should not take one of those names. The ellipsis is written as its UTF-8 bytes, and
// since a hex escape swallows every hex digit after it, the character that follows must not be 0-9
// or a-f.
inline constexpr std::string_view string_query =
    "{name} takes a query written with sql`\xE2\x80\xA6`, as in {name}(sql`select * from tasks where done = ${done}`): "
    "tallowin keeps each sql`\xE2\x80\xA6` of the app's code as a plan, and a query in a string is none of them.";
inline constexpr std::string_view functions_only =
    "{table} takes writes only from this app's functions (write: \"functions\" in schema.ts): make this change in a "
    "function in functions.ts and call that function from the screen.";
// Gives the same advice on optional filters as whole_query below, so a change to it belongs in
// both.
inline constexpr std::string_view nested =
    "A value in sql`\xE2\x80\xA6` can't be another sql`\xE2\x80\xA6`: write the whole query in one template and pass values "
    "in ${\xE2\x80\xA6}. A query put together from pieces can't be kept as a plan, since devices name a query by its fixed "
    "text; a filter that is sometimes off takes a value instead, as in where (${shop} is null or shop = ${shop}).";
inline constexpr std::string_view whole_query =
    "Each sql`\xE2\x80\xA6` is one whole query: a select, insert, update or delete, with its values in ${\xE2\x80\xA6}. A query "
    "put together from pieces can't be kept as a plan, since devices name a query by its fixed text; a filter that is "
    "sometimes off takes a value instead, as in where (${shop} is null or shop = ${shop}).";
inline constexpr std::string_view query_writes = "useQuery only reads rows; change them with db.exec, db.insert, db.update or db.remove.";
inline constexpr std::string_view exec_reads = "db.exec changes rows; read them with useQuery.";
// {app} stands here twice: as the table's owner and as the entry to add.
inline constexpr std::string_view refused_read =
    "{table} belongs to the app {app}, which this app doesn't use: add \"{app}\" to \"uses\" in app.json to read it.";

}
