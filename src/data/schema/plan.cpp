/*
 * Turns a parsed schema and the current catalog into the next catalog and its store steps.
 * Matching runs twice through match_all: tables first, then the columns of each matched table.
 * Each matched table is then edited as a copy in a TablePlan, where a change to the copy and the
 * step for it are made side by side, so the two must stay in agreement. Refusals gather as
 * sentences along the way, and a single one at the end discards the whole result, so one call can
 * report several problems.
 */
#include "data/schema/plan.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace zorv_data::schema {

using catalog::CatalogColumn;
using catalog::CatalogTable;
using catalog::same_name;
using zorv_core::make_unexpected;

namespace {

using Sentences = std::vector<std::string>;
using Match = std::optional<std::size_t>;

// A table's physical columns besides id and addedBy can't pass this.
constexpr std::size_t most_columns = catalog::max_columns;

// One name alone; more as "a, b and c".
std::string listed(std::vector<std::string> const& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string is_or_are(std::size_t count) { return count == 1 ? "is" : "are"; }

template<class Item>
Match first_visible(std::vector<Item const*> const& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->hidden && same_name(items[i]->name, name))
            return i;
    }
    return std::nullopt;
}

template<class Item, class Fits>
Match last_hidden(std::vector<Item const*> const& items, std::string_view name, Fits const& fits) {
    // Walks from the back, so among hidden items of one name the latest in the catalog comes back.
    // The test happens before the decrement, so an empty list never enters the body and i never
    // wraps inside it.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i]->hidden && same_name(items[i]->name, name) && fits(*items[i]))
            return i;
    }
    return std::nullopt;
}

// The candidate of one schema item among the catalog's: by its name, then by its old name.
// `fits(want, item)` tells whether a hidden item may come back under the schema item's own
// name (for columns: only with the same kind); under the old name any hidden item comes back.
template<class Item, class Want, class Fits>
Match candidate(std::vector<Item const*> const& items, Want const& want, Fits const& fits) {
    auto const fits_want = [&](Item const& item) { return fits(want, item); };
    auto const any = [](Item const&) { return true; };
    // A visible item under the new name wins before .was is looked at. So a .was may stay in
    // schema.ts after its rename was applied: once `title` is visible, title with .was("name")
    // matches `title` again, even if another column is called `name` by then.
    if (auto found = first_visible(items, want.name))
        return found;
    if (!want.was)
        return last_hidden(items, want.name, fits_want);
    if (auto found = first_visible(items, *want.was))
        return found;
    if (auto found = last_hidden(items, *want.was, any))
        return found;
    // Reached when the old name finds nothing at all; a hidden item under the new name may still
    // come back, subject to `fits`.
    return last_hidden(items, want.name, fits_want);
}

// Matches every schema item to at most one catalog item; an item taken twice, or an old
// name that names nothing, gives a sentence through `taken` or `unknown_was`.
template<class Item, class Want, class Fits, class Unknown, class Taken>
std::vector<Match> match_all(std::vector<Item const*> const& items, std::vector<Want> const& wanted, Fits const& fits,
                             Unknown const& unknown_was, Taken const& taken) {
    std::vector<Match> matches(wanted.size());
    // The inverse of `matches`: for each catalog item, the index of the schema item that took it.
    // The first in schema order keeps the item; a later claimant gets the `taken` sentence and
    // stays unmatched.
    std::vector<std::optional<std::size_t>> owner(items.size());
    for (std::size_t j = 0; j < wanted.size(); ++j) {
        auto const found = candidate(items, wanted[j], fits);
        if (!found) {
            // No match and no old name simply means a new item, so only a .was that leads nowhere
            // is reported.
            if (wanted[j].was)
                unknown_was(wanted[j]);
            continue;
        }
        if (owner[*found]) {
            taken(wanted[*owner[*found]], wanted[j], *items[*found]);
            continue;
        }
        owner[*found] = j;
        matches[j] = found;
    }
    return matches;
}

// The names of visible catalog items no schema item took, and of schema items that took
// none and have no old name.
template<class Item, class Want>
std::pair<std::vector<std::string>, std::vector<std::size_t>> gone_and_new(std::vector<Item const*> const& items,
                                                                           std::vector<Want> const& wanted,
                                                                           std::vector<Match> const& matches) {
    std::vector<bool> taken(items.size());
    for (auto const& match : matches) {
        if (match)
            taken[*match] = true;
    }
    std::vector<std::string> gone;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->hidden && !taken[i])
            gone.push_back(items[i]->name);
    }
    std::vector<std::size_t> fresh;
    for (std::size_t j = 0; j < wanted.size(); ++j) {
        // An unmatched item with .was already has its sentence from `unknown_was` or `taken`, so
        // it is left out here. Indexes are returned, not names, because match_columns also needs
        // the item's kind.
        if (!matches[j] && !wanted[j].was)
            fresh.push_back(j);
    }
    return {gone, fresh};
}

// Ids come in list order, so comparing two results shows a changed order as well as a changed set.
std::vector<catalog::ColumnId> visible_ids(std::vector<CatalogColumn> const& columns, bool searchable_only) {
    std::vector<catalog::ColumnId> ids;
    for (auto const& column : columns) {
        if (!column.hidden && (!searchable_only || column.searchable))
            ids.push_back(column.id);
    }
    return ids;
}

std::string too_wide(std::string_view table, std::size_t count) {
    return std::string(table) + " would hold " + std::to_string(count) +
           " columns, counting the values its columns keep from earlier kinds, and a table holds at most " +
           std::to_string(most_columns) + "; keep the kinds as they were, or put further columns in a new table";
}

}

std::string builder_of(catalog::ColumnKind const& kind) {
    if (kind.type == catalog::KindType::Money)
        return "money(\"" + kind.currency + "\")";
    // The enum's value is the index, so kind_names must keep the order of KindType.
    return std::string(catalog::kind_names[static_cast<std::size_t>(kind.type)]) + "()";
}

// One counter serves column ids and physical names. With table.next at 7 the column gets id 7 and
// physical "c7", and the counter moves to 8. change_kind draws from the same counter, so a
// column's id and the number in its physical name can differ later; neither may be worked out from
// the other.
CatalogColumn new_column(CatalogTable& table, SchemaColumn const& column) {
    CatalogColumn made;
    made.id = table.next;
    made.physical = "c" + std::to_string(table.next);
    ++table.next;
    made.name = column.name;
    made.kind = column.kind;
    made.optional = column.optional;
    made.default_value = column.default_value;
    made.searchable = column.searchable;
    return made;
}

namespace {

struct TablePlan {
    CatalogTable next;
    std::vector<store::Step> steps;
};

// The column sentences of one matched table, and its column matches.
std::vector<Match> match_columns(SchemaTable const& s, CatalogTable const& t, Sentences& sentences) {
    // Pointers into t.columns, in the same order and hidden ones included, so an index in the
    // returned matches is also an index into t.columns. plan_table relies on that.
    std::vector<CatalogColumn const*> items;
    for (auto const& column : t.columns)
        items.push_back(&column);
    // A hidden column of another kind doesn't come back under its own name: the schema column
    // becomes a new one and the old stays hidden. Under .was it does come back, and kept_column
    // then changes its kind.
    auto const same_kind = [](SchemaColumn const& want, CatalogColumn const& column) { return column.kind == want.kind; };
    auto const matches = match_all(
        items, s.columns, same_kind,
        [&](SchemaColumn const& c) {
            sentences.push_back("In " + s.name + ", " + c.name + ": " + builder_of(c.kind) + ".was(\"" + *c.was +
                                "\") renames a column " + s.name + " doesn't have; check the old name, or remove .was(\"" +
                                *c.was + "\") if " + c.name + " is a new column");
        },
        [&](SchemaColumn const& earlier, SchemaColumn const& c, CatalogColumn const& column) {
            sentences.push_back("In " + s.name + ", " + earlier.name + " and " + c.name + " both take the column " +
                                column.name + "; keep it in one of them and give the other a .was(...) of its own or none");
        });
    auto const [gone, fresh] = gone_and_new(items, s.columns, matches);
    // One side alone is clear: columns only gone are hidden, columns only new are added. With both
    // it could be a rename. If the catalog shows a and b and the schema has a and c, then gone is
    // b and fresh is c, and the sentence asks which was meant.
    if (!gone.empty() && !fresh.empty()) {
        std::vector<std::string> fresh_names;
        for (auto j : fresh)
            fresh_names.push_back(s.columns[j].name);
        // The advice pairs the first new column with the first gone one as an example; the lists
        // before it name them all.
        auto const& first = s.columns[fresh.front()];
        sentences.push_back("In " + s.name + ", " + listed(gone) + " " + is_or_are(gone.size()) + " gone and " +
                            listed(fresh_names) + " " + is_or_are(fresh.size()) + " new. If " + first.name + " is " +
                            gone.front() + " under a new name, write " + first.name + ": " + builder_of(first.kind) +
                            ".was(\"" + gone.front() + "\"). If " + gone.front() + " should go and " + first.name +
                            " is a new column, leave " + gone.front() +
                            " in schema.ts for now, apply, then remove it in the next change");
    }
    return matches;
}

// Moves a column to a physical column of its new kind: a retired one of that kind when it
// has one, otherwise a new number; the old physical column is retired.
void change_kind(TablePlan& plan, CatalogColumn& column, SchemaColumn const& c) {
    auto& next = plan.next;
    std::string physical;
    // `retired` holds the old physical columns of the whole table, so the column id has to match
    // as well as the kind.
    auto const reused = std::find_if(next.retired.begin(), next.retired.end(), [&](catalog::RetiredColumn const& r) {
        return r.column == column.id && r.kind == c.kind;
    });
    if (reused != next.retired.end()) {
        // Copied before the erase, which invalidates `reused`.
        physical = reused->physical;
        next.retired.erase(reused);
    } else {
        physical = "c" + std::to_string(next.next);
        ++next.next;
    }
    // The old physical name and kind must go into the retired entry and the step before they are
    // overwritten below. Say column 2 lies in c2 and the counter is at 5: a new kind moves it to
    // c5 and retires c2. Changing back finds c2 again, retires c5 and leaves the counter at 6, so
    // switching between two kinds doesn't widen the table further.
    next.retired.push_back({column.id, column.physical, column.kind});
    plan.steps.push_back(store::ChangeKind{column.physical, physical, column.kind, c.kind, next.id, column.id});
    column.physical = physical;
    column.kind = c.kind;
    column.optional = c.optional;
    column.default_value = c.default_value;
}

// Works on its own copy of the catalog column and returns it, while steps and retired columns go
// into `plan`. The column keeps its id throughout.
CatalogColumn kept_column(TablePlan& plan, CatalogColumn column, SchemaColumn const& c) {
    auto const id = plan.next.id;
    if (column.hidden) {
        plan.steps.push_back(store::ShowColumn{id, column.id});
        column.hidden = false;
    }
    // This comparison is exact while matching ignores ASCII case, so going from `Title` to `title`
    // matches and still gives a rename step.
    if (column.name != c.name) {
        plan.steps.push_back(store::RenameColumn{column.name, c.name, id, column.id});
        column.name = c.name;
    }
    // change_kind also takes over optional and the default, so a change of kind adds no
    // ChangeColumn step beside its own.
    if (column.kind != c.kind) {
        change_kind(plan, column, c);
    } else if (column.optional != c.optional || column.default_value != c.default_value) {
        plan.steps.push_back(store::ChangeColumn{id, column.id});
        column.optional = c.optional;
        column.default_value = c.default_value;
    }
    // No step here: finish_columns compares the searchable columns of the whole table and adds at
    // most one ChangeSearch.
    column.searchable = c.searchable;
    return column;
}

// Needs the complete new list, hidden columns included, since it compares the table as a whole
// with what it was in `t`.
void finish_columns(TablePlan& plan, CatalogTable const& t, std::vector<CatalogColumn> list) {
    auto const id = plan.next.id;
    auto const before_visible = visible_ids(t.columns, false);
    auto const visible_now = visible_ids(list, false);
    auto const in = [](std::vector<catalog::ColumnId> const& ids, catalog::ColumnId x) {
        return std::find(ids.begin(), ids.end(), x) != ids.end();
    };
    // Order is compared only among columns visible both before and now, so adding or hiding a
    // column isn't a reorder by itself. From 1, 2, 3 to 1, 4, 3 both sides reduce to 1, 3 and no
    // step follows; from 1, 2, 3 to 3, 4, 1 they are 1, 3 and 3, 1, which gives ReorderColumns.
    std::vector<catalog::ColumnId> before, after;
    for (auto x : before_visible) {
        if (in(visible_now, x))
            before.push_back(x);
    }
    for (auto x : visible_now) {
        if (in(before_visible, x))
            after.push_back(x);
    }
    if (before != after)
        plan.steps.push_back(store::ReorderColumns{id});
    plan.next.columns = std::move(list);
    // Compares ids in order, so searchable columns that swap places count as a change and a mere
    // rename doesn't. `list` has been moved from by now, hence the read from plan.next.
    if (visible_ids(t.columns, true) != visible_ids(plan.next.columns, true))
        plan.steps.push_back(store::ChangeSearch{id});
}

TablePlan plan_table(SchemaTable const& s, CatalogTable const& t, std::vector<Match> const& matches) {
    // Starts from a copy of the catalog table, so its id, physical name, number counter and
    // retired columns carry over.
    TablePlan plan{t, {}};
    if (t.hidden) {
        plan.steps.push_back(store::ShowTable{t.id});
        plan.next.hidden = false;
    }
    if (t.name != s.name) {
        plan.steps.push_back(store::RenameTable{t.name, s.name, t.id});
        plan.next.name = s.name;
    }
    // Columns in schema order first, then those the schema no longer has, in catalog order.
    std::vector<CatalogColumn> list;
    std::vector<bool> taken(t.columns.size());
    for (std::size_t j = 0; j < s.columns.size(); ++j) {
        if (auto const k = matches[j]) {
            taken[*k] = true;
            list.push_back(kept_column(plan, t.columns[*k], s.columns[j]));
        } else {
            // The number is drawn from plan.next, the copy change_kind also advances. Drawing it
            // from `t` would hand out the same number twice.
            list.push_back(new_column(plan.next, s.columns[j]));
            plan.steps.push_back(store::AddColumn{t.id, list.back().id});
        }
    }
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
        if (taken[k])
            continue;
        // Columns that left the schema stay in the catalog, where last_hidden can find them again.
        // One that was hidden before is carried over without a step.
        list.push_back(t.columns[k]);
        if (!list.back().hidden) {
            plan.steps.push_back(store::HideColumn{t.id, list.back().id});
            list.back().hidden = true;
        }
    }
    finish_columns(plan, t, std::move(list));
    if (s.access != t.access) {
        plan.steps.push_back(store::ChangeAccess{t.id});
        plan.next.access = s.access;
    }
    return plan;
}

CatalogTable new_table(std::string_view app, SchemaTable const& s, catalog::TableId id) {
    CatalogTable table;
    table.id = id;
    table.app = std::string(app);
    table.name = s.name;
    table.physical = "t" + catalog::table_id_text(id);
    // Columns take their numbers in schema order. `plan` records the whole table as one
    // CreateTable step, with no AddColumn for its columns.
    for (auto const& column : s.columns)
        table.columns.push_back(new_column(table, column));
    table.access = s.access;
    return table;
}

std::vector<Match> match_tables(std::vector<CatalogTable const*> const& app_tables, Schema const& schema,
                                Sentences& sentences) {
    // A hidden table comes back under its own name whatever its columns are; those are matched
    // afterwards, one by one.
    auto const any = [](SchemaTable const&, CatalogTable const&) { return true; };
    auto matches = match_all(
        app_tables, schema.tables, any,
        [&](SchemaTable const& s) {
            sentences.push_back("table(\"" + s.name + "\").was(\"" + *s.was +
                                "\") renames a table this app doesn't have; check the old name, or remove .was(\"" +
                                *s.was + "\") if " + s.name + " is a new table");
        },
        [&](SchemaTable const& earlier, SchemaTable const& s, CatalogTable const& t) {
            sentences.push_back(earlier.name + " and " + s.name + " both take the table " + t.name +
                                "; keep it in one of them and give the other a .was(...) of its own or none");
        });
    auto const [gone, fresh] = gone_and_new(app_tables, schema.tables, matches);
    if (gone.empty() || fresh.empty())
        return matches;
    std::vector<std::string> gone_words, fresh_names;
    for (auto const& name : gone)
        gone_words.push_back("the table " + name);
    for (auto j : fresh)
        fresh_names.push_back(schema.tables[j].name);
    auto const& first = fresh_names.front();
    sentences.push_back(listed(gone_words) + " " + is_or_are(gone.size()) + " gone from schema.ts and " +
                        listed(fresh_names) + " " + is_or_are(fresh.size()) + " new. If " + first + " is " +
                        gone.front() + " under a new name, write table(\"" + first + "\", { ... }).was(\"" +
                        gone.front() + "\"). If " + gone.front() + " should go and " + first +
                        " is a new table, leave " + gone.front() +
                        " in schema.ts for now, apply, then remove it in the next change");
    // All matches are dropped, so `plan` treats each table as new and adds no column sentences
    // based on a doubtful table match. `fresh` still runs for each of them, but the sentence just
    // added makes sure that the result is refused.
    return std::vector<Match>(matches.size());
}

// The app's tables in catalog order, planned or else hidden when they left the schema,
// then the new tables in schema order.
void place_tables(Plan& result, std::vector<CatalogTable const*> const& app_tables,
                  std::vector<std::optional<TablePlan>>& planned, std::vector<CatalogTable> added) {
    // `planned` runs parallel to app_tables, and an empty slot means that no schema table took
    // this one. HideTable steps therefore come after all steps made in the loop of `plan`.
    for (std::size_t i = 0; i < app_tables.size(); ++i) {
        if (planned[i]) {
            result.catalog_tables.push_back(std::move(planned[i]->next));
            continue;
        }
        auto table = *app_tables[i];
        if (!table.hidden) {
            table.hidden = true;
            result.store_steps.push_back(store::HideTable{table.id});
        }
        result.catalog_tables.push_back(std::move(table));
    }
    std::move(added.begin(), added.end(), std::back_inserter(result.catalog_tables));
}

}

zorv_core::Result<Plan, std::vector<std::string>> plan(std::string_view app, std::span<CatalogTable const> tables,
                                                       Schema const& schema, FreshTableId const& fresh) {
    // Pointers into the caller's span, with other apps' tables left out. Matches index this list,
    // not `tables`.
    std::vector<CatalogTable const*> app_tables;
    for (auto const& table : tables) {
        if (table.app == app)
            app_tables.push_back(&table);
    }
    Sentences sentences;
    auto const matches = match_tables(app_tables, schema, sentences);

    // Kept apart so that the width sentences follow all the matching ones.
    Sentences too_many;
    std::vector<std::optional<TablePlan>> planned(app_tables.size());
    std::vector<CatalogTable> added;
    Plan result;
    for (std::size_t j = 0; j < schema.tables.size(); ++j) {
        auto const& s = schema.tables[j];
        if (!matches[j]) {
            added.push_back(new_table(app, s, fresh()));
            result.store_steps.push_back(store::CreateTable{added.back().id});
            if (added.back().columns.size() > most_columns)
                too_many.push_back(too_wide(s.name, added.back().columns.size()));
            continue;
        }
        auto const& t = *app_tables[*matches[j]];
        // A grown count means this table's columns couldn't be matched cleanly, so its matches
        // aren't planned from. The loop goes on to collect the sentences of the remaining tables.
        auto const before = sentences.size();
        auto const column_matches = match_columns(s, t, sentences);
        if (sentences.size() > before)
            continue;
        auto table_plan = plan_table(s, t, column_matches);
        // Hidden columns are still in next.columns and retired ones still take up physical
        // columns, so both count: 8 visible, 2 hidden and 3 retired make 13.
        auto const width = table_plan.next.columns.size() + table_plan.next.retired.size();
        if (width > most_columns)
            too_many.push_back(too_wide(s.name, width));
        result.store_steps.insert(result.store_steps.end(), table_plan.steps.begin(), table_plan.steps.end());
        planned[*matches[j]] = std::move(table_plan);
    }
    sentences.insert(sentences.end(), too_many.begin(), too_many.end());
    // Must come before place_tables: a matched table whose columns were refused has an empty slot
    // in `planned` and would be taken for one that left the schema, and hidden.
    if (!sentences.empty())
        return make_unexpected(std::move(sentences));

    place_tables(result, app_tables, planned, std::move(added));
    return result;
}

}
