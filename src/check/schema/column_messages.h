// column_messages: what the schema reader says about one column of a table.
#pragma once

#include <string_view>

namespace zorv_check::schema {

// For an entry that is no name and value at all, such as a spread or a method.
inline constexpr std::string_view entry_form = "write each column as name: builder, like shop: text()";
// For a key that is neither a plain name nor a string, such as a computed one.
inline constexpr std::string_view name_directly = "name the column directly, like shop: text()";
inline constexpr std::string_view column_name_form =
    "start a column name with a letter and use only letters, digits and _, like spentOn";
// Given for any casing of id, so ID is refused too.
inline constexpr std::string_view has_id = "every table already has id; pick another name";
inline constexpr std::string_view has_added_by =
    "every table already has addedBy, the id of the member who added the row, which tallowin sets: leave it out of "
    "schema.ts and read it like any column; a column of your own takes another name";
// The part in braces is a placeholder that wording::filled replaces. With shop already there, a
// column Shop gets this message.
inline constexpr std::string_view column_taken = "there is already a column named {name} (names ignore case); pick another name";
// The comparison ignores case, so shop: text().was("Shop") gets this.
inline constexpr std::string_view was_is_name = "{was} is already the column's name; .was(...) takes the name it had before";
// Judged once the whole chain is read, so .optional() may stand before or after .default(null).
inline constexpr std::string_view null_needs_optional = ".default(null) needs .optional() too; or give a real default";
inline constexpr std::string_view searchable_text_only = ".searchable() finds words in text: only a text() column takes it";
inline constexpr std::string_view builder_form =
    "write a column as text(), integer(), real(), boolean(), date(), datetime(), money(\"JPY\"), json(), file() or "
    "color(), then .optional() or .default(...)";
inline constexpr std::string_view no_arguments = "{builder}() takes no arguments";
// Also given for a code that is not three capital letters, such as "jpy".
inline constexpr std::string_view money_currency = "money needs a currency code, like money(\"JPY\")";
inline constexpr std::string_view not_a_type =
    "{name}() is not a column type; write a column as text(), integer(), real(), boolean(), date(), datetime(), "
    "money(\"JPY\"), json(), file() or color(), then .optional() or .default(...)";
inline constexpr std::string_view default_one = "give .default(...) one literal, like .default(0)";
// Used for spreads, array holes and any expression that is not a literal, at whatever depth inside
// the default.
inline constexpr std::string_view use_literal = "use a literal here, like \"text\", 0, true or null";
inline constexpr std::string_view was_form = "give .was(...) the name the column had before, like .was(\"notes\")";
inline constexpr std::string_view optional_no_arguments = ".optional() takes no arguments";
inline constexpr std::string_view searchable_no_arguments = ".searchable() takes no arguments";
inline constexpr std::string_view not_a_modifier =
    "{name} is not a column modifier; use .optional(), .default(...), .was(...) or .searchable()";
// The four messages on repeats are reported at the later call, and the chain is still read to its
// end.
inline constexpr std::string_view default_once = "use .default(...) once";
inline constexpr std::string_view was_once = "use .was(...) once";
inline constexpr std::string_view optional_once = "use .optional() once";
inline constexpr std::string_view searchable_once = "use .searchable() once";
// For a literal too large for a double, like 1e999.
inline constexpr std::string_view finite = "use a finite number";
// The braces here are an example and not a placeholder: this text is reported as it stands,
// without wording::filled.
inline constexpr std::string_view key_form = "write each key as name: literal, like { label: \"Food\" }";

// A default that does not fit the column's kind, by kind.
inline constexpr std::string_view text_default = "text() needs a string default, like .default(\"\")";
// The value decides and not the spelling: 1.0 and 1e3 are whole and pass, 1.5 does not.
inline constexpr std::string_view integer_default = "integer() needs a whole number default, like .default(0)";
inline constexpr std::string_view real_default = "real() needs a number default, like .default(0)";
inline constexpr std::string_view boolean_default = "boolean() needs true or false as its default";
inline constexpr std::string_view date_default = "date() needs a default like \"2026-01-31\", or \"today\"";
inline constexpr std::string_view datetime_default = "datetime() needs a default like \"2026-01-31T09:30:00Z\", or \"now\"";
inline constexpr std::string_view money_default =
    "money() needs a whole number of minor units as its default, like .default(0)";
// Given for any default but null, which is handled before the kind is looked at;
// file().optional().default(null) passes.
inline constexpr std::string_view file_default =
    "file() takes no default: a row gets its file from pickFile or a DropZone; add .optional() when a row may have none";
inline constexpr std::string_view color_default =
    "color() needs a color as its default, written as #RRGGBB in capitals, like .default(\"#2160E8\")";

}
