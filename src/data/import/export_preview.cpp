/*
 * Works out what importing an export would do to each of its tables: skip it with a reason, or
 * preview its rows and say which ids they keep. try_preview_export finds the table here, checks
 * that the member may write to it, previews the rows and lets keepable_ids drop ids that can't be
 * used. Ids that survive are gathered over all tables and given to `colliding` in one call, after
 * which settle_taken_ids clears those of tables with a clash. Ids are kept or dropped for a whole
 * table, and rows stay in the preview either way.
 */
#include "data/import/export_preview.h"

#include "core/ascii.h"
#include "data/access/decisions.h"
#include "data/import/matching.h"

#include <cmath>
#include <map>
#include <unordered_set>

namespace zorv_data::import::preview {

namespace {

// Up to this value a double holds every whole number exactly; at 2^53 neighbours begin to merge.
constexpr std::uint64_t largest_shared_id = (std::uint64_t{1} << 53) - 1;
// The largest std::int64_t, so the casts in decision_for can't overflow.
constexpr std::uint64_t largest_id = (std::uint64_t{1} << 63) - 1;

// Only the range between the two limits depends on `shared`: 2^53 is kept in a space that isn't
// shared and is out of range in one that is. Zero counts as no id.
IdDecision decision_for(std::uint64_t id, bool shared) {
    if (id == 0) return id_decision::None{};
    if (id <= largest_shared_id) return id_decision::Keep{static_cast<std::int64_t>(id)};
    if (id <= largest_id && !shared) return id_decision::Keep{static_cast<std::int64_t>(id)};
    return id_decision::OutOfRange{};
}

IdDecision id_of(zorv_core::json::Object const& row, bool shared) {
    auto const* value = row.find("id");
    if (!value) return id_decision::None{};
    // Tried first because the integer form is exact over the whole 64-bit range.
    if (auto const* whole = std::get_if<std::uint64_t>(&value->data)) return decision_for(*whole, shared);
    if (auto const* number = std::get_if<double>(&value->data)) {
        // A whole number written with an exponent or past 2^64 arrives as a double.
        if (!std::isfinite(*number) || *number < 1 || std::floor(*number) != *number) return id_decision::None{};
        // This bound is 2^64. It has to come before the cast, since converting a double that
        // doesn't fit the integer type is undefined.
        if (*number >= 18446744073709551616.0) return id_decision::OutOfRange{};
        return decision_for(static_cast<std::uint64_t>(*number), shared);
    }
    return id_decision::None{};  // negative, text, or any other kind
}

// The currency recorded for a column: the exact name, else the first name in order that
// matches ignoring ASCII case.
std::optional<std::string> currency_of(std::map<std::string, std::string> const& money, std::string const& column) {
    // Without the exact lookup the scan could pick a neighbour: "Amount" sorts before "amount", so
    // a column "amount" would get the currency of "Amount".
    if (auto exact = money.find(column); exact != money.end()) return exact->second;
    for (auto const& [name, currency] : money)
        if (zorv_core::ascii::equal_ignoring_case(name, column)) return currency;
    return std::nullopt;
}

// The app must match exactly, the table name only up to ASCII case. A hidden table is passed over
// as if it did not exist. The pointer refers into `catalog` and is null when nothing matches.
catalog::CatalogTable const* table_for(catalog::Catalog const& catalog, parse::ExportTableSource const& exported) {
    for (auto const& table : catalog.tables)
        if (!table.hidden && table.app == exported.app &&
            zorv_core::ascii::equal_ignoring_case(table.name, exported.table))
            return &table;
    return nullptr;
}

void clear_ids(TablePreview& preview) {
    for (auto& row : preview.rows) row.id.reset();
}

// Remembers where in ExportPreview::tables a table with kept ids stands, so that its entry can be
// found again once the collisions are known.
struct Candidate {
    std::size_t position = 0;
    std::size_t out_of_range = 0;
};

}

// Lays the rows out over one column list: the declared columns first, then any other key in order
// of first appearance. With the column "Name" declared, a row that also has "Note" adds it as
// index 1. ids[n] always belongs to rows[n].
ExportRows export_rows(parse::ExportTableSource const& table, bool shared) {
    ExportRows out;
    std::map<std::string, std::size_t, std::less<>> index;
    auto column_index = [&](std::string const& name) {
        // emplace changes nothing for a known name and returns its index, so a repeated name
        // doesn't add a second column.
        auto [it, added] = index.emplace(name, out.columns.size());
        if (added) out.columns.push_back(name);
        return it->second;
    };
    for (auto const& name : table.columns) column_index(name);
    out.rows.reserve(table.rows.size());
    out.ids.reserve(table.rows.size());
    for (std::size_t n = 0; n < table.rows.size(); ++n) {
        auto const& row = table.rows[n];
        out.ids.push_back(id_of(row, shared));
        parse::Sparse cells;
        cells.reserve(row.members.size());
        for (auto const& member : row.members) cells.emplace_back(column_index(member.key), member.value);
        // Rows are numbered from 1.
        out.rows.push_back(parse::SourceRow::sparse(std::move(cells), n + 1));
    }
    return out;
}

std::string out_of_range_id_notice(std::string_view table, std::size_t out_of_range, std::size_t ready) {
    auto const name = std::string(table);
    // 2 of 5 rows gives the "Some rows" sentence; 5 of 5 gives the one for the whole table.
    if (out_of_range < ready)
        return "Some rows in " + name +
               " have IDs too large for a shared space, so those rows will get new IDs and links to them may not match.";
    return "Imported rows for " + name +
           " have IDs too large for a shared space, so they will get new IDs and links between rows may not match.";
}

namespace {

// The rows of one exported table previewed against its table here, the currencies the
// export recorded given to its money columns.
TablePreview preview_exported(parse::ExportTableSource const& source, catalog::CatalogTable const& table,
                              values::ConversionSettings const& settings, FileCheck& files) {
    auto rows = export_rows(source, settings.shared);
    ExportContext context;
    context.ids = std::move(rows.ids);
    context.hint = true;
    context.export_paths = true;
    // One entry per column, empty where no currency was recorded, so that positions line up with
    // rows.columns, which includes columns found only in the rows.
    for (auto const& name : rows.columns) context.currencies.push_back(currency_of(source.money_columns, name));
    auto const matches = matching::match_columns(rows.columns, table);
    return preview_rows(rows.rows, table, matches, settings, context, files);
}

// The ids a previewed table may keep, to be checked against the rows here; none when no
// row brings one, or when they are cleared because the member can't see every row or
// one repeats, with the notice why.
std::optional<std::vector<std::int64_t>> keepable_ids(TablePreview& preview, catalog::CatalogTable const& table,
                                                      access::MemberRoles const& member) {
    std::vector<std::int64_t> ids;
    std::unordered_set<std::int64_t> seen;
    bool repeated = false;
    for (auto const& row : preview.rows) {
        if (!row.id) continue;
        ids.push_back(*row.id);
        if (!seen.insert(*row.id).second) repeated = true;
    }
    auto const& name = table.name;
    // The notice about large ids is set here only when no id is left. If some remain,
    // settle_taken_ids sets it, because a collision notice may take its place.
    if (ids.empty()) {
        if (preview.ids_out_of_range > 0)
            preview.id_notice = out_of_range_id_notice(name, preview.ids_out_of_range, preview.rows.size());
        return std::nullopt;
    }
    // Returning nothing also keeps the table out of the `colliding` call, so its ids are not
    // looked up for a member who can't read all its rows.
    if (!access::can_read_all_rows(table, member)) {
        clear_ids(preview);
        preview.id_notice = "Imported rows for " + name +
                            " will get new IDs because you can't see every row in it, so links between rows may "
                            "not match.";
        return std::nullopt;
    }
    // One repeat drops every id of the table: with 3, 7, 7 the row with 3 gets a new id too.
    if (repeated) {
        clear_ids(preview);
        preview.id_notice = "This export has duplicate IDs for " + name +
                            ", so imported rows will get new IDs and links between rows may not match.";
        return std::nullopt;
    }
    return ids;
}

// The tables whose kept ids rows here already have get new ids, with the notice why; the
// others are told of the ids too large for a shared space.
void settle_taken_ids(ExportPreview& result, std::vector<Candidate> const& kept,
                      std::set<std::pair<std::string, std::string>> const& taken) {
    // Table names are lowered on both sides of the comparison, so `taken` may spell them in
    // another case; app names must match exactly.
    std::set<std::pair<std::string, std::string>> lowered;
    for (auto const& [app, table] : taken) lowered.emplace(app, zorv_core::ascii::lowered(table));

    for (auto const& candidate : kept) {
        auto& entry = result.tables[candidate.position];
        auto* ready = std::get_if<export_state::Ready>(&entry.state);
        if (!ready) continue;
        auto& preview = ready->preview;
        // A collision wins over the notice about large ids, since after clearing no row keeps its
        // id anyway.
        if (lowered.contains({entry.app, zorv_core::ascii::lowered(entry.table)})) {
            clear_ids(preview);
            preview.id_notice = entry.table +
                                " already has rows with some of these IDs, so imported rows will get new IDs and links "
                                "between rows may not match.";
        } else if (candidate.out_of_range > 0) {
            preview.id_notice = out_of_range_id_notice(entry.table, candidate.out_of_range, preview.rows.size());
        }
    }
}

}

zorv_core::Result<ExportPreview, std::string> try_preview_export(parse::Export const& exported,
                                                                 ExportTarget const& target,
                                                                 values::ConversionSettings settings, FileCheck& files,
                                                                 CollidingIds const& colliding) {
    // Overrides the caller's value and must come before any table is previewed, because the id
    // limit depends on it.
    settings.shared = target.cloud;
    auto const member = access::member_roles(target.roles, target.member);
    CachedFileCheck cached(files);

    ExportPreview result;
    result.space = exported.space;
    result.exported_at = exported.exported_at;
    std::vector<CandidateIds> candidates;
    std::vector<Candidate> kept;

    for (std::size_t position = 0; position < exported.tables.size(); ++position) {
        auto const& source = exported.tables[position];
        // Starts as skipped under the export's own names, with the row count set even if the table
        // is never previewed.
        ExportTablePreview entry{source.app, source.table, export_state::Skipped{}, source.rows.size()};
        auto const* table = table_for(target.catalog, source);
        if (!table) {
            entry.state = export_state::Skipped{"This space has no table \u201c" + source.table + "\u201d in \u201c" +
                                                source.app + "\u201d."};
            result.tables.push_back(std::move(entry));
            continue;
        }
        if (auto issue = writable_issue(*table, target.roles, target.member)) {
            entry.state = export_state::Skipped{std::move(*issue)};
            result.tables.push_back(std::move(entry));
            continue;
        }
        auto preview = preview_exported(source, *table, settings, cached);
        // Must run before `preview` is moved into the entry, since it may clear the ids and set
        // the notice in it.
        if (auto ids = keepable_ids(preview, *table, member)) {
            candidates.push_back(CandidateIds{table->app, table->name, std::move(*ids)});
            // `position` is also the index in result.tables, because every pass of the loop,
            // skipped tables included, adds exactly one entry. `kept` and `candidates` grow
            // together.
            kept.push_back(Candidate{position, preview.ids_out_of_range});
        }
        // Switches to the catalog's spelling, which the notices then show.
        entry.app = table->app;
        entry.table = table->name;
        entry.state = export_state::Ready{std::move(preview)};
        result.tables.push_back(std::move(entry));
    }

    if (candidates.empty()) return result;
    auto taken = colliding(candidates);
    // A failed lookup fails the whole preview, since it would be unknown which ids are free.
    if (!taken) return tl::make_unexpected(std::move(taken).error());
    settle_taken_ids(result, kept, *taken);
    return result;
}

}
