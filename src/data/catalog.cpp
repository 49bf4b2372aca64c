/*
 * Converts table ids to and from base-36 text, looks up tables and columns, and checks a catalog
 * against its invariants. The lookups scan the vectors in order and return pointers into them, so
 * a result is valid only while the catalog lives and the vector it points into is not resized or
 * reordered. The invariant check goes table by table and stops at the first broken rule; it builds
 * the expected physical name from the same id text that parsing accepts.
 */
#include "data/catalog.h"

#include "core/ascii.h"
#include "core/quoted.h"

#include <set>

namespace zorv_data::catalog {

using zorv_core::Error;
using zorv_core::make_unexpected;

namespace {

constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";

int digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

// "c" and a decimal number of 32 bits, no sign, no leading zeros.
bool is_physical_column(std::string_view name) {
    // Eleven bytes leave room for ten digits, as many as 4294967295 has, so the 64-bit sum below
    // cannot overflow before it is compared. "c0" passes, "c01" and "c4294967296" do not.
    if (name.size() < 2 || name.size() > 11 || name[0] != 'c')
        return false;
    auto const number = name.substr(1);
    if (number[0] == '0' && number.size() > 1)
        return false;
    std::uint64_t value = 0;
    for (char c : number) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= 0xFFFFFFFFu;
}

// Returns the first fault as a sentence, or nothing. The id's text is worked out first because
// each message and the expected physical name use it: id 36 has the text "10", so its table must
// be "t10".
std::optional<std::string> broken_in(CatalogTable const& table) {
    auto const id = table_id_text(table.id);
    if (table.app.empty() || table.name.empty())
        return "the table " + id + " has no app or no name";
    if (table.physical != "t" + id)
        return "the table " + id + " has the physical name " + zorv_core::quoted(table.physical);
    std::set<ColumnId> ids;
    for (auto const& column : table.columns) {
        if (!ids.insert(column.id).second)
            return "the table " + id + " has two columns with the id " + std::to_string(column.id);
    }
    // One set serves live and retired columns alike, so a live column cannot share the physical
    // name of a retired one and so reach its old values.
    std::set<std::string> physicals;
    auto check = [&](std::string const& physical) -> std::optional<std::string> {
        if (!is_physical_column(physical))
            return "the table " + id + " has a column named " + zorv_core::quoted(physical);
        if (!physicals.insert(physical).second)
            return "the table " + id + " has two columns named " + physical;
        return std::nullopt;
    };
    for (auto const& column : table.columns) {
        if (auto broken = check(column.physical))
            return broken;
    }
    for (auto const& retired : table.retired) {
        if (auto broken = check(retired.physical))
            return broken;
    }
    // Each name was inserted exactly once by now, so the set's size is the number of columns and
    // retired columns together. The message adds 2 for id and addedBy: a 99th name is reported as
    // more than 100 physical columns.
    if (physicals.size() > max_columns)
        return "the table " + id + " has more than " + std::to_string(max_columns + 2) + " physical columns";
    return std::nullopt;
}

}

std::string table_id_text(TableId id) {
    // The loop below would produce an empty text for zero.
    if (id.value == 0)
        return "0";
    std::string text;
    // The lowest digit comes out first, hence the insertion at the front: 46 gives "a" (46 % 36 =
    // 10), then "1", so "1a".
    for (auto n = id.value; n > 0; n /= 36)
        text.insert(text.begin(), digits[n % 36]);
    return text;
}

// Accepts more spellings than table_id_text writes: capitals, leading zeros and one leading "+",
// which counts towards the 13 bytes. "+1A" reads as 46 and is written back as "1a". A minus sign
// is no digit and is refused.
zorv_core::Result<TableId> parse_table_id(std::string_view text) {
    auto refuse = [&] { return make_unexpected(Error::failed(zorv_core::quoted(text) + " is not a table id")); };
    if (text.empty() || text.size() > 13 || text == "+" || text == "-")
        return refuse();
    auto rest = text[0] == '+' ? text.substr(1) : text;
    std::uint64_t value = 0;
    for (char c : rest) {
        int const d = digit_value(c);
        if (d < 0)
            return refuse();
        // Tests before multiplying, as value * 36 + d would otherwise wrap round. Thirteen digits
        // can exceed 64 bits, so the length limit alone is not enough.
        if (value > (UINT64_MAX - static_cast<std::uint64_t>(d)) / 36)
            return refuse();
        value = value * 36 + static_cast<std::uint64_t>(d);
    }
    return TableId{value};
}

bool same_name(std::string_view a, std::string_view b) { return zorv_core::ascii::equal_ignoring_case(a, b); }

std::vector<CatalogColumn const*> CatalogTable::visible_columns() const {
    std::vector<CatalogColumn const*> visible;
    for (auto const& column : columns) {
        if (!column.hidden)
            visible.push_back(&column);
    }
    return visible;
}

CatalogColumn const* CatalogTable::visible_column(std::string_view wanted) const {
    for (auto const& column : columns) {
        if (!column.hidden && same_name(column.name, wanted))
            return &column;
    }
    return nullptr;
}

std::vector<CatalogColumn const*> CatalogTable::searchable_columns() const {
    std::vector<CatalogColumn const*> found;
    for (auto const& column : columns) {
        if (!column.hidden && column.searchable)
            found.push_back(&column);
    }
    return found;
}

// The order is fixed: id first, then columns, then retired ones, and addedBy last.
std::vector<std::string> CatalogTable::physical_columns() const {
    std::vector<std::string> names{"id"};
    for (auto const& column : columns)
        names.push_back(column.physical);
    for (auto const& old : retired)
        names.push_back(old.physical);
    names.emplace_back("addedBy");
    return names;
}

// An unknown name and "addedBy" both give nothing, so an empty result does not prove that the
// column is absent.
std::optional<ColumnKind> CatalogTable::kind_of_physical(std::string_view wanted) const {
    if (wanted == "id")
        return ColumnKind{KindType::Integer, {}};
    for (auto const& column : columns) {
        if (column.physical == wanted)
            return column.kind;
    }
    for (auto const& old : retired) {
        if (old.physical == wanted)
            return old.kind;
    }
    return std::nullopt;
}

// Finds hidden columns too, unlike visible_column.
CatalogColumn const* CatalogTable::column_by_id(ColumnId wanted) const {
    for (auto const& column : columns) {
        if (column.id == wanted)
            return &column;
    }
    return nullptr;
}

// Changing the returned table's id can break the uniqueness that broken_invariant checks; adding
// to `tables` can leave the pointer dangling.
CatalogTable* Catalog::table_mut(TableId id) {
    for (auto& table : tables) {
        if (table.id == id)
            return &table;
    }
    return nullptr;
}

CatalogTable const* Catalog::table(TableId id) const {
    for (auto const& table : tables) {
        if (table.id == id)
            return &table;
    }
    return nullptr;
}

std::vector<CatalogTable const*> Catalog::tables_of(std::string_view app) const {
    std::vector<CatalogTable const*> found;
    for (auto const& table : tables) {
        if (table.app == app)
            found.push_back(&table);
    }
    return found;
}

std::optional<std::string> broken_invariant(Catalog const& catalog) {
    std::set<TableId> ids;
    for (auto const& table : catalog.tables) {
        // Ids are compared across tables here, while broken_in sees one table at a time.
        if (!ids.insert(table.id).second)
            return "two tables have the id " + table_id_text(table.id);
        if (auto broken = broken_in(table))
            return broken;
    }
    return std::nullopt;
}

}
