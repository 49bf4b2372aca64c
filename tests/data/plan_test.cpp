/*
 * Checks how the difference between a stored catalog and a declared schema becomes a plan: the
 * catalog as it will be, plus the store steps that lead there. Most tests take the schema matching
 * a small catalog, change one thing in it and compare the exact steps, so an extra step fails as
 * surely as a lacking one. Where a schema can't be planned, the result is a list of sentences
 * instead, also compared word for word. No store is opened; catalog and schema are plain values.
 */
#include "data/schema/plan.h"

#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
namespace schema = zorv_data::schema;
namespace store = zorv_data::store;
using zorv_data::schema::Schema;
using zorv_data::schema::SchemaColumn;
using zorv_data::schema::SchemaTable;

namespace {

// was holds an earlier name, the way a schema says that a column is a renamed one. Without it, a
// new name means a new column.
SchemaColumn schema_column(std::string name, ColumnKind k, std::optional<std::string> was = std::nullopt) {
    SchemaColumn c;
    c.name = std::move(name);
    c.kind = std::move(k);
    c.was = std::move(was);
    return c;
}

SchemaTable schema_table(std::string name, std::vector<SchemaColumn> columns, std::optional<std::string> was = std::nullopt) {
    return SchemaTable{std::move(name), std::move(columns), {}, std::move(was)};
}

// The schema that declares exactly the visible tables and columns of `tables`.
Schema schema_of(std::vector<CatalogTable> const& tables) {
    Schema schema;
    for (auto const& t : tables) {
        // A hidden table must not be declared, as declaring it would ask for it to be shown again.
        if (t.hidden)
            continue;
        auto& s = schema.tables.emplace_back(schema_table(t.name, {}));
        s.access = t.access;
        // Each property is copied, because one left out would differ from the catalog and show up
        // as a step in tests that expect none. was stays empty, since nothing is renamed.
        for (auto const* c : t.visible_columns()) {
            auto& sc = s.columns.emplace_back(schema_column(c->name, c->kind));
            sc.optional = c->optional;
            sc.default_value = c->default_value;
            sc.searchable = c->searchable;
        }
    }
    return schema;
}

// Ids 100, 101, ... for new tables.
struct Ids {
    // Starts well above the ids 1 and 2 used by the tables here, so a fresh id can't be mistaken
    // for an existing one.
    std::uint64_t next = 100;
    // The function returned points back at this object, so the Ids must live as long as the
    // planning that calls it.
    schema::FreshTableId source() {
        return [this] { return TableId{next++}; };
    }
};

// Counts ids anew for each plan, so the first new table is 100 in each test. A refusal is reported
// with its first sentence and gives an empty plan, so check the size before indexing its tables.
schema::Plan planned(std::vector<CatalogTable> const& tables, Schema const& schema) {
    Ids ids;
    auto made = schema::plan("app", tables, schema, ids.source());
    EXPECT_TRUE(made) << (made ? "" : made.error().front());
    return made ? *made : schema::Plan{};
}

// The counterpart of planned: fails if a plan was made, and otherwise hands over the sentences in
// the order given.
std::vector<std::string> refused(std::vector<CatalogTable> const& tables, Schema const& schema) {
    Ids ids;
    auto made = schema::plan("app", tables, schema, ids.source());
    EXPECT_FALSE(made);
    return made ? std::vector<std::string>{} : made.error();
}

// Table 1 with shop as column 1 in c1 and amount as column 2 in c2, so the next free column number
// is 3. Each call builds a fresh value that a test may alter.
CatalogTable expenses() {
    return table(1, "expenses", {column(1, "shop", kind(KindType::Text)), column(2, "amount", kind(KindType::Integer))});
}

}

TEST(SchemaPlan, UnchangedSchemaGivesNoSteps) {
    // The second table belongs to other-app. Planning for app neither hides it for not being
    // declared nor carries it into the resulting catalog.
    std::vector<CatalogTable> const tables{expenses(), table(2, "other", {}, "other-app")};
    auto const made = planned(tables, schema_of({expenses()}));
    EXPECT_TRUE(made.store_steps.empty());
    EXPECT_EQ(made.catalog_tables, std::vector<CatalogTable>{expenses()});
}

// A table gone from the schema is hidden and stays in the catalog. The one that was hidden before
// gets no second step.
TEST(SchemaPlan, EmptySchemaHidesEveryVisibleTable) {
    auto hidden = table(2, "old", {});
    hidden.hidden = true;
    auto const made = planned({expenses(), hidden}, Schema{});
    EXPECT_EQ(made.store_steps, (std::vector<store::Step>{store::HideTable{TableId{1}}}));
    EXPECT_TRUE(made.catalog_tables[0].hidden);
}

TEST(SchemaPlan, NewTableTakesAFreshIdAndNumberedColumns) {
    auto schema = schema_of({expenses()});
    schema.tables.push_back(schema_table("budgets", {schema_column("limit", ColumnKind::money("EUR")), schema_column("note", kind(KindType::Text))}));
    auto const made = planned({expenses()}, schema);
    ASSERT_EQ(made.catalog_tables.size(), 2u);
    auto const& added = made.catalog_tables[1];
    EXPECT_EQ(added.id, TableId{100});
    // 100 = 2 * 36 + 28, and 28 is the digit s, which gives t2s.
    EXPECT_EQ(added.physical, "t2s");  // 100 in base 36
    // The columns took the numbers 1 and 2, so 3 is the next one free.
    EXPECT_EQ(added.next, 3u);
    EXPECT_EQ(added.columns[1].physical, "c2");
    // Creating the table covers its columns; they get no AddColumn steps of their own.
    EXPECT_EQ(made.store_steps, (std::vector<store::Step>{store::CreateTable{TableId{100}}}));
}

TEST(SchemaPlan, RenamesByLetterCase) {
    auto schema = schema_of({expenses()});
    // Names match without regard to case, so this is a rename that needs no was, with the ids
    // kept. The step for the table comes before the one for its column.
    schema.tables[0].name = "Expenses";
    schema.tables[0].columns[0].name = "Shop";
    auto const made = planned({expenses()}, schema);
    EXPECT_EQ(made.store_steps, (std::vector<store::Step>{store::RenameTable{"expenses", "Expenses", TableId{1}},
                                                          store::RenameColumn{"shop", "Shop", TableId{1}, 1}}));
    EXPECT_EQ(made.catalog_tables[0].name, "Expenses");
}

TEST(SchemaPlan, OwnNameWinsOverWas) {
    auto schema = schema_of({expenses()});
    // expenses exists under its own name, so was isn't followed and old isn't renamed onto it.
    // That leaves old undeclared, and it is hidden like any other such table.
    schema.tables[0].was = "old";
    auto const made = planned({expenses(), table(2, "old", {})}, schema);
    EXPECT_EQ(made.store_steps, (std::vector<store::Step>{store::HideTable{TableId{2}}}));
}

TEST(SchemaPlan, HiddenTableComesBackTheLastOfItsName) {
    auto first = expenses();
    first.hidden = true;
    // Two hidden tables of one name, as left behind when a table is removed, made anew and removed
    // again. They need separate ids and physical names, or the plan couldn't say which one
    // returns.
    auto second = first;
    second.id = TableId{2};
    second.physical = "t2";
    auto const made = planned({first, second}, schema_of({expenses()}));
    // The later of the two is shown, the first stays hidden, and no new table is made.
    EXPECT_EQ(made.store_steps, (std::vector<store::Step>{store::ShowTable{TableId{2}}}));
    EXPECT_FALSE(made.catalog_tables[1].hidden);
    EXPECT_TRUE(made.catalog_tables[0].hidden);
}

TEST(SchemaPlan, HiddenColumnComesBackByNameOnlyWithItsKind) {
    auto t = expenses();
    t.columns[1].hidden = true;
    auto schema = schema_of({expenses()});
    // The hidden amount holds integers and the schema asks for reals.
    schema.tables[0].columns[1].kind = kind(KindType::Real);
    auto const by_name = planned({t}, schema);
    // The name alone doesn't bring the hidden column back when the kind differs: a new column 3 is
    // added and column 2 stays hidden with its values.
    EXPECT_EQ(by_name.store_steps, (std::vector<store::Step>{store::AddColumn{TableId{1}, 3}}));

    // Naming the old column states that it is the one meant. It is shown first and then moved from
    // c2 to a new c3, keeping its id 2.
    schema.tables[0].columns[1].was = "amount";
    auto const by_was = planned({t}, schema);
    EXPECT_EQ(by_was.store_steps,
              (std::vector<store::Step>{store::ShowColumn{TableId{1}, 2},
                                        store::ChangeKind{"c2", "c3", kind(KindType::Integer), kind(KindType::Real), TableId{1}, 2}}));
}

// integer -> text -> integer: the first physical column is taken up again, no new number used.
TEST(SchemaPlan, ReturnToAnEarlierKindReusesItsRetiredColumn) {
    auto schema = schema_of({expenses()});
    schema.tables[0].columns[1].kind = kind(KindType::Text);
    auto const to_text = planned({expenses()}, schema);
    auto const& once = to_text.catalog_tables[0];
    EXPECT_EQ(once.columns[1].physical, "c3");
    // The column keeps its id 2 while its values move to c3. c2 is retired with the kind it had,
    // which is what lets a later plan find it again.
    EXPECT_EQ(once.retired, (std::vector<RetiredColumn>{{2, "c2", kind(KindType::Integer)}}));

    // The first plan's catalog is the starting point of the second, so the retired column is known
    // to it.
    auto const back = planned({once}, schema_of({expenses()}));
    auto const& twice = back.catalog_tables[0];
    EXPECT_EQ(twice.columns[1].physical, "c2");
    // Still 4, as the first change left it. Going back and forth between two kinds doesn't use up
    // further numbers.
    EXPECT_EQ(twice.next, 4u);
    EXPECT_EQ(twice.retired, (std::vector<RetiredColumn>{{2, "c3", kind(KindType::Text)}}));
    EXPECT_EQ(back.store_steps, (std::vector<store::Step>{store::ChangeKind{"c3", "c2", kind(KindType::Text),
                                                                            kind(KindType::Integer), TableId{1}, 2}}));
}

TEST(SchemaPlan, CurrencyChangeIsAKindChange) {
    auto t = table(1, "t", {column(1, "price", ColumnKind::money("JPY"))});
    auto schema = schema_of({t});
    // The currency is part of the kind, so the values move to a new physical column just as from
    // integer to text.
    schema.tables[0].columns[0].kind = ColumnKind::money("USD");
    auto const made = planned({t}, schema);
    EXPECT_EQ(made.catalog_tables[0].columns[0].physical, "c2");
}

TEST(SchemaPlan, ColumnStepsForFlagsSearchAndOrder) {
    auto schema = schema_of({expenses()});
    // Search has a step of its own for the whole table, with no column number in it.
    schema.tables[0].columns[0].searchable = true;
    EXPECT_EQ(planned({expenses()}, schema).store_steps, (std::vector<store::Step>{store::ChangeSearch{TableId{1}}}));

    schema = schema_of({expenses()});
    // Both columns remain and just their places differ, so a single step for the table is enough.
    std::swap(schema.tables[0].columns[0], schema.tables[0].columns[1]);
    EXPECT_EQ(planned({expenses()}, schema).store_steps, (std::vector<store::Step>{store::ReorderColumns{TableId{1}}}));

    schema = schema_of({expenses()});
    schema.tables[0].columns.erase(schema.tables[0].columns.begin());  // hidden and moved to the end: no reorder
    EXPECT_EQ(planned({expenses()}, schema).store_steps, (std::vector<store::Step>{store::HideColumn{TableId{1}, 1}}));

    schema = schema_of({expenses()});
    schema.tables[0].columns[1].optional = true;
    schema.tables[0].access.write = zorv_data::access::Functions{};
    // The step for the column precedes the one for the table's access.
    EXPECT_EQ(planned({expenses()}, schema).store_steps,
              (std::vector<store::Step>{store::ChangeColumn{TableId{1}, 2}, store::ChangeAccess{TableId{1}}}));
}

TEST(SchemaPlan, RefusalSentences) {
    // change edits a schema that matches the catalog. The sentences are compared as a whole list,
    // so one mistake must give one sentence and no follow-up.
    struct Case { std::string name; std::function<void(Schema&)> change; std::vector<std::string> sentences; };
    // T3 and C3 refuse what can be read in two ways: a name gone and a name new may be a rename or
    // a removal with an addition, and guessing wrong would hide values or leave a new column
    // empty. Either half alone is planned without question, as the tests above show. T2 by name
    // relies on EXPENSES and expenses being the same name, so both claim one table.
    std::vector<Case> const cases = {
        {"T1", [](Schema& s) { s.tables.push_back(schema_table("budgets", {}, "plans")); },
         {"table(\"budgets\").was(\"plans\") renames a table this app doesn't have; check the old name, or remove .was(\"plans\") if budgets is a new table"}},
        {"T2 by name", [](Schema& s) { s.tables.push_back(schema_table("EXPENSES", {})); },
         {"expenses and EXPENSES both take the table expenses; keep it in one of them and give the other a .was(...) of its own or none"}},
        {"T2 by was", [](Schema& s) { s.tables.push_back(schema_table("costs", {}, "expenses")); },
         {"expenses and costs both take the table expenses; keep it in one of them and give the other a .was(...) of its own or none"}},
        {"T3", [](Schema& s) { s.tables[0].name = "costs"; },
         {"the table expenses is gone from schema.ts and costs is new. If costs is expenses under a new name, write table(\"costs\", { ... }).was(\"expenses\"). If expenses should go and costs is a new table, leave expenses in schema.ts for now, apply, then remove it in the next change"}},
        {"C1", [](Schema& s) { s.tables[0].columns.push_back(schema_column("note", kind(KindType::Text), "memo")); },
         {"In expenses, note: text().was(\"memo\") renames a column expenses doesn't have; check the old name, or remove .was(\"memo\") if note is a new column"}},
        {"C2", [](Schema& s) { s.tables[0].columns.push_back(schema_column("cost", kind(KindType::Integer), "amount")); },
         {"In expenses, amount and cost both take the column amount; keep it in one of them and give the other a .was(...) of its own or none"}},
        {"C3", [](Schema& s) {
             // Two columns gone and two new. The sentence names them all but spells out the rename
             // for the first of each, where and shop, with the new column's own kind in it.
             s.tables[0].columns = {schema_column("where", kind(KindType::Text)), schema_column("total", ColumnKind::money("EUR"))};
         },
         {"In expenses, shop and amount are gone and where and total are new. If where is shop under a new name, write where: text().was(\"shop\"). If shop should go and where is a new column, leave shop in schema.ts for now, apply, then remove it in the next change"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one edit doesn't carry over into the next.
        auto schema = schema_of({expenses()});
        c.change(schema);
        EXPECT_EQ(refused({expenses()}, schema), c.sentences);
    }
}

// Each kind change keeps one more physical column; a table can't pass 98 of them, or its
// snapshots could not be read back.
TEST(SchemaPlan, RefusesATableWiderThanItsPhysicalLimit) {
    // 97 columns leave room for exactly one retired one.
    std::vector<CatalogColumn> columns;
    for (ColumnId id = 1; id <= 97; ++id)
        columns.push_back(column(id, "n" + std::to_string(id), kind(KindType::Integer)));
    auto t = table(1, "wide", columns);
    auto schema = schema_of({t});
    schema.tables[0].columns[0].kind = kind(KindType::Real);  // 97 columns and 1 retired: 98, allowed
    auto const once = planned({t}, schema);
    ASSERT_EQ(once.catalog_tables.size(), 1u);
    // Column 1 is still declared as real, which now matches the catalog and adds nothing. The new
    // change retires a second physical column: 97 + 2 = 99.
    schema.tables[0].columns[1].kind = kind(KindType::Real);  // one more retired: 99
    EXPECT_EQ(refused({once.catalog_tables[0]}, schema),
              std::vector<std::string>{"wide would hold 99 columns, counting the values its columns keep from earlier kinds, and a table holds at most 98; keep the kinds as they were, or put further columns in a new table"});
}

TEST(SchemaPlan, BuildersOfKinds) {
    // The kind as it is written in schema.ts, which the refusal sentences quote. Money carries its
    // currency in quotes, while a kind without details has empty parentheses.
    EXPECT_EQ(schema::builder_of(ColumnKind::money("JPY")), "money(\"JPY\")");
    EXPECT_EQ(schema::builder_of(kind(KindType::Datetime)), "datetime()");
}
