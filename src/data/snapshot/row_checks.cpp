/*
 * Checks the contents of system table rows, with one function for each kind of row, and gives the
 * first reason found. The checks pick values by position through helpers that turn a missing value
 * or one of another kind into an empty text or none, so a malformed row ends in a reason like any
 * other. Texts with a structure are read by the same parsers that define their form, and the
 * result is dropped. A catalog gets the deepest check, since the names in it become tables and
 * columns; checked_catalog() does that for single rows and for Placing alike.
 */
#include "data/snapshot/row_checks.h"

#include "core/fingerprint.h"
#include "core/json/read.h"
#include "core/quoted.h"
#include "core/roles.h"
#include "core/roles_json.h"
#include "data/audit/audited.h"
#include "data/store/space_definition.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace zorv_data::snapshot {

namespace json = zorv_core::json;

namespace {

// A missing value, a null, a number and an empty text all come back as empty, which suits checks
// that refuse empty text anyway. The view points into the row's own string.
std::string_view text_at(Values values, std::size_t position) {
    if (position >= values.size())
        return {};
    auto const* text = std::get_if<std::string>(&values[position]);
    return text ? std::string_view(*text) : std::string_view{};
}

// For checks that must tell an absent text from an empty one.
std::string const* text_or_none(Values values, std::size_t position) {
    return position < values.size() ? std::get_if<std::string>(&values[position]) : nullptr;
}

// An integer written as text doesn't count; only a value stored as an integer does.
std::optional<std::int64_t> integer_at(Values values, std::size_t position) {
    if (position >= values.size())
        return std::nullopt;
    auto const* integer = std::get_if<std::int64_t>(&values[position]);
    return integer ? std::optional(*integer) : std::nullopt;
}

Reason no_name(std::string_view subject) { return std::string(subject) + " in it has no name"; }

// A non-empty text at `position`, else the "has no name" reason for `subject`.
Reason named(Values values, std::size_t position, std::string_view subject) {
    if (text_at(values, position).empty())
        return no_name(subject);
    return std::nullopt;
}

bool reads_as_json(std::string_view text) { return json::parse(text).has_value(); }

// Takes two steps: the text must be JSON, and then `read` must accept the value. What was read is
// thrown away.
template<class Read>
bool reads_with(std::string_view text, Read read) {
    auto value = json::parse(text);
    return value && read(*value).has_value();
}

bool holds_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// A row image: a JSON object, as the change-log triggers write them.
bool reads_as_image(std::string_view text) {
    // Skips the four characters JSON allows as white space. A list such as [1] is valid JSON but
    // is refused here, before it is parsed.
    auto const start = text.find_first_not_of(" \t\n\r");
    return start != std::string_view::npos && text[start] == '{' && reads_as_json(text);
}

bool is_lower_hex_hash(std::string_view text) {
    // Uppercase digits are refused, so a hash has a single spelling.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "c" and the plain decimal form of a number below 2^32.
bool is_column_name(std::string_view physical) {
    // At most 11 characters: the c and ten digits, as many as 4294967295 has.
    if (physical.size() < 2 || physical.size() > 11 || physical.front() != 'c')
        return false;
    auto const digits = physical.substr(1);
    // Zero alone may start with 0: c0 passes and c07 doesn't, so a number has just one name.
    if (digits.size() > 1 && digits.front() == '0')
        return false;
    std::uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        // Ten digits give at most 9999999999, which 64 bits hold, so the sum can't wrap before it
        // is compared.
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // c4294967295 is the last name accepted; c4294967296 has the right length but is refused here.
    return number <= std::numeric_limits<std::uint32_t>::max();
}

// Ids are compared among the live columns, but physical names among live and retired ones
// together: a live column may not take the name a retired one still holds.
std::optional<std::string> broken_columns(catalog::CatalogTable const& table) {
    std::set<catalog::ColumnId> ids;
    for (auto const& column : table.columns)
        if (!ids.insert(column.id).second)
            return "two columns of " + table.name + " share the id " + std::to_string(column.id);
    std::vector<std::string_view> physical;
    for (auto const& column : table.columns)
        physical.push_back(column.physical);
    for (auto const& old : table.retired)
        physical.push_back(old.physical);
    std::set<std::string_view> seen;
    for (auto const name : physical) {
        if (!is_column_name(name))
            return "a column of " + table.name + " is kept as " + zorv_core::quoted(name) +
                   ", which isn't a name tallowin gives a column";
        if (!seen.insert(name).second)
            return "two columns of " + table.name + " are kept as " + std::string(name);
    }
    // Retired columns count toward the limit, so a table can be refused although its live columns
    // alone would fit.
    if (physical.size() > catalog::max_columns)
        return table.name + " has more than the 100 columns a table holds";
    return std::nullopt;
}

std::optional<std::string> broken_table(catalog::CatalogTable const& table) {
    // The physical name must follow from the id. That is why checked_catalog() looks for shared
    // ids and not for shared physical names, and why the name can go into the insert statement
    // that Placing builds.
    if (table.physical != "t" + catalog::table_id_text(table.id))
        return "the table " + table.name + " is kept as " + zorv_core::quoted(table.physical) +
               ", which isn't a name tallowin gives a table";
    if (table.app.empty() || table.name.empty())
        return "the table " + table.physical + " has no name or no app";
    return broken_columns(table);
}

}

// Gives the catalog itself or the first reason against it. Callers look for the string to see
// which they got.
std::variant<catalog::Catalog, std::string> checked_catalog(std::string_view text) {
    auto catalog = catalog::parse_catalog(text);
    if (!catalog)
        return "a catalog in it doesn't read: " + catalog.error().to_string();
    std::set<catalog::TableId> ids;
    for (auto const& table : catalog->tables) {
        if (!ids.insert(table.id).second)
            return "two tables in a catalog share the id " + catalog::table_id_text(table.id);
        if (auto broken = broken_table(table))
            return *broken;
    }
    return std::move(*catalog);
}

// A value that is missing or isn't text is read as an empty name and shown that way in the reason.
Reason names_a_table(Values values, std::size_t position) {
    auto const text = text_at(values, position);
    if (catalog::parse_table_id(text))
        return std::nullopt;
    return "its history names a table " + zorv_core::quoted(text) + " tallowin doesn't give";
}

// Runs for a catalog row whatever its age, although only the newest catalog later becomes tables;
// Placing reads that one again from its text.
Reason catalog_fits(Values values) {
    auto checked = checked_catalog(text_at(values, 1));
    if (auto const* reason = std::get_if<std::string>(&checked))
        return *reason;
    return std::nullopt;
}

// Value 0 is the commit's id, which starts above 0, and value 7 its kind, which must match one of
// three words exactly.
Reason commit_fits(Values values) {
    auto const id = integer_at(values, 0);
    auto const* kind = text_or_none(values, 7);
    if (id && *id > 0 && kind && holds_one_of(*kind, {"write", "apply", "undo"}))
        return std::nullopt;
    // A kind that isn't text is shown as None, so the reason tells it from an empty text, which is
    // shown inside Some().
    auto const shown = kind ? "Some(" + zorv_core::quoted(*kind) + ")" : std::string("None");
    return "a commit in it is of a kind tallowin doesn't know: " + shown;
}

Reason commit_table_fits(Values values) { return names_a_table(values, 1); }

Reason row_change_fits(Values values) {
    if (auto reason = names_a_table(values, 2))
        return reason;
    if (!holds_one_of(text_at(values, 4), {"insert", "update", "delete"}))
        return "a row change in it is neither an insert, an update nor a delete";
    // Values 5 and 6 are the row images. One that isn't text, such as a null, is passed over; one
    // that is text must be a whole JSON object.
    for (std::size_t image : {5, 6})
        if (auto const* text = text_or_none(values, image); text && !reads_as_image(*text))
            return "a row change in it holds a row that doesn't read";
    return std::nullopt;
}

Reason names_an_app(Values values) { return named(values, 0, "an app"); }

// Value 0 names the app and value 2 the file.
Reason source_file_fits(Values values) {
    if (auto reason = named(values, 0, "an app"))
        return reason;
    return named(values, 2, "a file of an app");
}

// Value 3 is the query as a JSON list of text parts and value 2 its fingerprint. The fingerprint
// is worked out again from the parts, so a query whose text was changed without it is refused.
Reason template_fits(Values values) {
    if (auto reason = named(values, 0, "an app"))
        return reason;
    auto parsed = json::parse(text_at(values, 3));
    std::vector<std::string> parts;
    // Null both when the text isn't JSON and when it is JSON but no list, so one test covers the
    // two.
    auto const* list = parsed ? parsed->array() : nullptr;
    if (!list)
        return "a query of an app in it doesn't read";
    for (auto const& part : *list) {
        if (!part.string())
            return "a query of an app in it doesn't read";
        parts.push_back(*part.string());
    }
    auto const* fingerprint = text_or_none(values, 2);
    // The comparison is between the printed forms, so the stored text must be written exactly as
    // fmt() writes it.
    if (!fingerprint || *fingerprint != zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)).fmt())
        return "a query of an app in it doesn't match its fingerprint";
    return std::nullopt;
}

Reason space_fits(Values values) {
    if (reads_with(text_at(values, 1), store::read_space_definition))
        return std::nullopt;
    return "the space's look in it doesn't read";
}

Reason names_a_member(Values values) { return named(values, 0, "a member"); }

Reason role_fits(Values values) {
    if (auto reason = named(values, 0, "a member"))
        return reason;
    auto const role = text_at(values, 1);
    // Three forms pass: a role of the space, a role name that app_role_problem() finds nothing
    // wrong with, and the single star.
    if (zorv_core::roles::read_space_role(role) || !zorv_core::roles::app_role_problem(role) || role == "*")
        return std::nullopt;
    return "a member in it holds a role tallowin doesn't name: " + zorv_core::quoted(role);
}

Reason changers_fit(Values values) {
    if (auto reason = named(values, 0, "an app"))
        return reason;
    // This choice is a plain word, read straight from the text; the one in users_fit() is JSON and
    // is parsed first.
    if (zorv_core::roles::read_app_changers(text_at(values, 1)))
        return std::nullopt;
    return "who may change an app in it isn't a choice tallowin offers";
}

Reason users_fit(Values values) {
    if (auto reason = named(values, 0, "an app"))
        return reason;
    if (reads_with(text_at(values, 1), zorv_core::roles::read_app_users))
        return std::nullopt;
    return "who may use an app in it isn't a choice tallowin offers";
}

Reason stored_fits(Values values) {
    if (auto reason = named(values, 0, "an app"))
        return reason;
    if (auto reason = named(values, 1, "a member"))
        return reason;
    // The remembered value may be any JSON, not just an object. A missing one is read as empty
    // text, which isn't JSON, and is refused.
    if (!reads_as_json(text_at(values, 3)))
        return "a value an app remembered doesn't read";
    return std::nullopt;
}

// Looks at the form of the hash alone; the file it belongs to isn't read here.
Reason file_ref_fits(Values values) {
    auto const hash = text_at(values, 0);
    if (is_lower_hex_hash(hash))
        return std::nullopt;
    return zorv_core::quoted(hash) + " is not a file's hash: it is 64 lowercase hex digits, the SHA-256 of the file";
}

// Value 0 is the member who made the call and value 2 the stored answer, which may be any JSON.
Reason call_fits(Values values) {
    if (auto reason = named(values, 0, "a member"))
        return reason;
    if (!reads_as_json(text_at(values, 2)))
        return "the answer to a call in it doesn't read";
    return std::nullopt;
}

Reason archived_fits(Values values) {
    auto const* name = text_or_none(values, 0);
    auto const first = integer_at(values, 1);
    auto const last = integer_at(values, 2);
    auto const commits = integer_at(values, 3);
    // The tests for presence come first, so nothing absent is dereferenced. The name must repeat
    // the range in plain decimal: commits 1 to 500 are named 1-500, and an archive of commit 7
    // alone is 7-7. A range that runs backwards or starts at 0 is refused.
    bool const sound = name && first && last && commits && *first > 0 && *last >= *first && *commits > 0 &&
                       *name == std::to_string(*first) + "-" + std::to_string(*last);
    if (sound)
        return std::nullopt;
    return "an archive of older history in it isn't named by the commits it holds";
}

// Values 0 and 1 both belong to the invitation and must not be empty, and value 2 names a member.
// Value 5 says whom it is for and value 6 the role it gives.
Reason invitation_fits(Values values) {
    if (auto reason = named(values, 0, "an invitation"))
        return reason;
    if (auto reason = named(values, 1, "an invitation"))
        return reason;
    if (auto reason = named(values, 2, "a member"))
        return reason;
    if (!audit::read_whom(text_at(values, 5)))
        return "an invitation in it is for someone tallowin doesn't name";
    auto const role = zorv_core::roles::read_space_role(text_at(values, 6));
    using zorv_core::roles::SpaceRole;
    // Another role of the space reads well but is refused too: an invitation can give only these
    // two.
    if (!role || (*role != SpaceRole::Member && *role != SpaceRole::Guest))
        return "an invitation in it gives a role an invitation never gives";
    return std::nullopt;
}

Reason invitation_wait_fits(Values values) {
    if (auto reason = named(values, 0, "an invitation"))
        return reason;
    return named(values, 1, "an account");
}

// Value 2 names the member and value 5 holds the entry as JSON, which must be one read_audited()
// knows how to read.
Reason audit_entry_fits(Values values) {
    if (auto reason = named(values, 2, "a member"))
        return reason;
    if (!reads_with(text_at(values, 5), audit::read_audited))
        return "an entry of the activity log in it doesn't read";
    return std::nullopt;
}

}
