/*
 * Checks how a catalog of tables is read from JSON, written back and queried. Most tests start
 * from one example text: it is parsed into a table, and the table is then looked into, compared,
 * or changed to break a rule. Texts have to come back byte for byte, and refused texts have to
 * give an exact message with its place. Other tests cover the smaller parts a catalog is built
 * from: table ids in base 36, column kinds, defaults, and which values fit a kind. No state is
 * shared between tests, as each parses its own copy.
 */
#include "data/catalog.h"

#include "core/quoted.h"
#include "fixtures/json_forms.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zorv_data::catalog;
namespace json = zorv_core::json;

namespace {

// The text is in the exact form the writer gives, so key order and left-out keys matter. "hidden"
// and "searchable" appear just where they are true, and "access" is absent because it has its
// default. Physical names don't follow column ids: column 2 lives in c4, since c2 belongs to the
// retired column. Several tests count on these positions, for example columns[3] being the hidden
// note.
constexpr std::string_view example =
    R"({"tables":[{"id":"zz","app":"expenses","name":"expenses","physical":"tzz","columns":[{"id":1,"name":"shop","physical":"c1","kind":{"type":"text"},"optional":false,"default":{"type":"value","value":""},"searchable":true},{"id":2,"name":"amount","physical":"c4","kind":{"type":"money","currency":"EUR"},"optional":false,"default":{"type":"value","value":0}},{"id":3,"name":"spentOn","physical":"c3","kind":{"type":"datetime"},"optional":false,"default":{"type":"now"}},{"id":5,"name":"note","physical":"c5","kind":{"type":"text"},"optional":true,"default":null,"hidden":true}],"retired":[{"column":2,"physical":"c2","kind":{"type":"integer"}}],"next":6}]})";

// Returns the first table by value, so a test may change it freely. For texts that are expected to
// parse; refusals are tested through parse_catalog directly.
CatalogTable read_one_table(std::string_view text) {
    auto catalog = parse_catalog(text);
    EXPECT_TRUE(catalog) << catalog.error().to_string();
    return catalog->tables.at(0);
}

}

TEST(Catalog, ExampleReadsAndWritesBackByteIdentical) {
    auto catalog = parse_catalog(example);
    ASSERT_TRUE(catalog) << catalog.error().to_string();
    auto const& table = catalog->tables.at(0);
    // "zz" in base 36 is 35 * 36 + 35 = 1295.
    EXPECT_EQ(table.id.value, 1295u);
    EXPECT_EQ(table.columns[1].kind, ColumnKind::money("EUR"));
    EXPECT_EQ(table.columns[2].default_value, ColumnDefault{DefaultNow{}});
    EXPECT_TRUE(table.columns[3].hidden);
    // "default":null means that the column has no default, which differs from a default whose
    // value is null.
    EXPECT_FALSE(table.columns[3].default_value);
    EXPECT_TRUE(table.access.is_default());
    EXPECT_EQ(catalog_text(*catalog), example);
    // broken_invariant returns an optional that holds something when a rule is broken, so false is
    // the good result.
    EXPECT_FALSE(broken_invariant(*catalog));
}

TEST(TableId, WritesBase36AndReadsBack) {
    struct Case { std::uint64_t value; std::string_view text; };
    // The largest 64-bit value takes thirteen digits, which makes it the longest text the writer
    // can give.
    Case const cases[] = {{0, "0"}, {35, "z"}, {1295, "zz"}, {UINT64_MAX, "3w5e11264sgsf"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(table_id_text(TableId{c.value}), c.text);
        EXPECT_EQ(parse_table_id(c.text).value().value, c.value);
    }
    // Reading accepts a leading plus and upper-case letters, but writing gives neither. Two
    // different texts can therefore name the same table, so compare the ids and not their texts.
    std::pair<std::string_view, std::uint64_t> const lenient[] = {{"+1", 1}, {"A", 10}, {"a", 10}, {"+zz", 1295}, {"ZZ", 1295}};
    for (auto [text, value] : lenient) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_table_id(text).value().value, value);
    }
}

TEST(TableId, RefusesWhatIsNotAnId) {
    std::string_view const refused[] = {
        "", "+", "-", "-1", "1.5", "a b", "x!",
        "3w5e11264sgsg",   // one past 2^64 - 1
        "00000000000000",  // fourteen characters, though its value fits
        "+-1",
    };
    for (auto text : refused) {
        SCOPED_TRACE(text);
        auto id = parse_table_id(text);
        // Has to come before error(), which may only be asked of a failed result.
        ASSERT_FALSE(id);
        EXPECT_EQ(id.error().to_string(), zorv_core::quoted(text) + " is not a table id");
    }
    // The loop builds its expectation with quoted(), so this literal fixes what the quoting itself
    // looks like.
    EXPECT_EQ(parse_table_id("x!").error().to_string(), R"("x!" is not a table id)");
}

TEST(Catalog, ReadingFailsWithThePlaceOfTheFault) {
    struct Case { std::string_view text; std::string_view error; };
    // The column is where the reader stood when it noticed the fault, counted from 1. A wrong text
    // is reported at its closing quote: "x!" fills columns 18 to 21, giving 21. The number 7 is a
    // single character at 18. A repeated key is reported at the end of its second appearance, and
    // a missing field at the closing brace of the table, since no earlier place can prove it
    // missing.
    Case const cases[] = {
        {R"({"tables":[{"id":"x!","app":"a","name":"n","physical":"t","columns":[],"next":1}]})",
         R"("x!" is not a table id at line 1 column 21)"},
        {R"({"tables":[{"id":7,"app":"a","name":"n","physical":"t7","columns":[],"next":1}]})",
         "invalid type: integer `7`, expected a string at line 1 column 18"},
        {R"({"tables":[{"id":"7","app":"a","app":"b","name":"n","physical":"t7","columns":[],"next":1}]})",
         "duplicate field `app` at line 1 column 36"},
        {R"({"tables":[{"id":"7","app":"a","name":"n","physical":"t7","next":1}]})",
         "missing field `columns` at line 1 column 67"},
        {R"({"tables":[{"id":"7","app":"a","name":"n","physical":"t7","columns":[{"id":1,"name":"x","physical":"c1","kind":{"type":"decimal"},"optional":false}],"next":2}]})",
         "unknown variant `decimal`, expected one of `text`, `integer`, `real`, `boolean`, `date`, `datetime`, `money`, `json`, `file`, `color` at line 1 column 128"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto catalog = parse_catalog(c.text);
        ASSERT_FALSE(catalog);
        EXPECT_EQ(catalog.error().to_string(), c.error);
    }
}

TEST(Catalog, LeftOutKeysReadAsTheirDefaultsAndStayLeftOut) {
    // This text has none of the keys "hidden", "retired" and "access". It does have
    // "default":null, which the writer always puts out for a column without a default, though the
    // reader can do without it.
    constexpr std::string_view bare =
        R"({"tables":[{"id":"7","app":"a","name":"n","physical":"t7","columns":[{"id":1,"name":"x","physical":"c1","kind":{"type":"text"},"optional":true,"default":null}],"next":2}]})";
    auto table = read_one_table(bare);
    EXPECT_FALSE(table.hidden);
    EXPECT_TRUE(table.retired.empty());
    EXPECT_TRUE(table.access.is_default());
    // Fails if the writer starts to put out a key that merely repeats its default.
    EXPECT_EQ(catalog_text(Catalog{{table}}), bare);
    // A column without the key `default` reads like one whose default is null.
    auto without = read_one_table(
        R"({"tables":[{"unknown":1,"id":"7","app":"a","name":"n","physical":"t7","columns":[{"id":1,"name":"x","physical":"c1","kind":{"type":"text"},"optional":true}],"next":2}]})");
    EXPECT_EQ(without, table);
}

TEST(ColumnKind, JsonFormsAndRefusals) {
    struct Case { std::string_view text; std::string_view written; };  // empty written: refused
    // Key order is free on reading and fixed on writing, and an array of type and currency is read
    // as well. A currency given for another kind is dropped, while money without one is refused,
    // as is a repeated "type".
    Case const cases[] = {
        {R"({"type":"money","currency":"JPY"})", R"({"type":"money","currency":"JPY"})"},
        {R"({"currency":"JPY","type":"money"})", R"({"type":"money","currency":"JPY"})"},
        {R"(["money","JPY"])", R"({"type":"money","currency":"JPY"})"},
        {R"({"type":"color","currency":"JPY"})", R"({"type":"color"})"},
        {R"({"type":"money"})", ""},
        {R"({"type":"decimal"})", ""},
        {R"({"type":"text","type":"text"})", ""},
    };
    zorv_test::expect_read_forms(cases, read_kind, kind_json);
    // The currency is part of the kind, so equal types alone don't make two kinds equal.
    EXPECT_NE(ColumnKind::money("JPY"), ColumnKind::money("USD"));
}

TEST(ColumnDefault, JsonFormsAndRefusals) {
    struct Case { std::string_view text; std::string_view written; };
    // The keys inside a default value keep their order, b before a, instead of being sorted. A
    // null value is a value, but a missing "value" is refused.
    Case const cases[] = {
        {R"({"type":"value","value":null})", R"({"type":"value","value":null})"},  // a null default, not none
        {R"({"value":{"b":1,"a":2},"type":"value"})", R"({"type":"value","value":{"b":1,"a":2}})"},
        {R"(["value",0])", R"({"type":"value","value":0})"},
        {R"({"type":"now"})", R"({"type":"now"})"},
        {R"({"type":"value"})", ""},
        {R"({"type":"later"})", ""},
    };
    zorv_test::expect_read_forms(cases, read_default, default_json);
}

TEST(ColumnKind, WrittenColors) {
    // Accepted is a # followed by six digits or upper-case letters up to F, with nothing after. In
    // UTF-8, É takes two bytes, so "#2160É" is seven bytes long like a good color, and a check of
    // the length alone would let it pass.
    std::pair<std::string_view, bool> const cases[] = {
        {"#2160E8", true}, {"#2160e8", false}, {"2160E8", false}, {"#2160E", false},
        {"#2160E8 ", false}, {"#G160E8", false}, {"#2160É", false},
    };
    for (auto [text, written] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(is_written_color(text), written);
    }
}

TEST(CatalogTable, LooksUpColumnsByNameAndPhysicalName) {
    auto table = read_one_table(example);
    EXPECT_EQ(table.visible_column("Shop")->physical, "c1");
    EXPECT_EQ(table.visible_column("note"), nullptr);  // hidden
    // The order is part of the result: the id first, then the columns as the catalog lists them,
    // hidden ones included, then the retired ones, and addedBy last.
    EXPECT_EQ(table.physical_columns(), (std::vector<std::string>{"id", "c1", "c4", "c3", "c5", "c2", "addedBy"}));
    // The id is no entry in the column list, so its kind has to be supplied by the lookup itself.
    EXPECT_EQ(table.kind_of_physical("id"), (ColumnKind{KindType::Integer, {}}));
    EXPECT_EQ(table.kind_of_physical("c2"), (ColumnKind{KindType::Integer, {}}));  // retired
    EXPECT_EQ(table.kind_of_physical("c4"), ColumnKind::money("EUR"));
    // addedBy is among the physical columns but has no kind, so callers have to handle an empty
    // result even for a name that exists.
    EXPECT_FALSE(table.kind_of_physical("addedBy"));
    // Physical names compare exactly, unlike the visible names above.
    EXPECT_FALSE(table.kind_of_physical("C1"));
    EXPECT_EQ(table.searchable_columns().size(), 1u);

    // Adds a second column whose name differs from "shop" just in case. The new physical name c6
    // shows which of the two the lookup found.
    table.columns.push_back(table.columns[0]);
    table.columns.back().name = "SHOP";
    table.columns.back().physical = "c6";
    EXPECT_EQ(table.visible_column("shop")->physical, "c1");  // the first of two alike

    CatalogTable empty;
    // Even a table without columns knows the kind of its id.
    EXPECT_EQ(empty.kind_of_physical("id"), (ColumnKind{KindType::Integer, {}}));
}

TEST(CatalogTable, EqualityCoversEveryColumnField) {
    auto a = read_one_table(example);
    auto b = a;
    EXPECT_EQ(a, b);
    b.columns[0].searchable = false;
    EXPECT_NE(a, b);
}

TEST(Catalog, NamesCompareIgnoringAsciiCaseOnly) {
    // Folding covers the letters A to Z alone. É and é have different bytes and stay different
    // names.
    EXPECT_TRUE(same_name("Expenses", "eXPENSES"));
    EXPECT_FALSE(same_name("É", "é"));
    EXPECT_FALSE(same_name("ab", "abc"));
    EXPECT_FALSE(same_name("a[", "A{"));  // '[' and '{' are 32 apart but not letters
}

TEST(Catalog, TablesOfAnAppCompareExactly) {
    Catalog catalog{{read_one_table(example)}};
    // App names are matched with their case, unlike column names.
    EXPECT_EQ(catalog.tables_of("expenses").size(), 1u);
    EXPECT_TRUE(catalog.tables_of("Expenses").empty());
    // The lookup goes by table id and not by position, and gives null for an id the catalog
    // doesn't have.
    EXPECT_NE(catalog.table_mut(TableId{1295}), nullptr);
    EXPECT_EQ(catalog.table_mut(TableId{1}), nullptr);
}

TEST(Catalog, InvariantsOfASnapshot) {
    auto good = read_one_table(example);
    // Each call changes a fresh copy of the good table, so one broken rule can't hide behind
    // another left over from an earlier line.
    auto broken = [&](auto change) {
        auto table = good;
        change(table);
        return broken_invariant(Catalog{{table}}).has_value();
    };
    // The physical name is bound to the id: table zz has to be tzz.
    EXPECT_TRUE(broken([](CatalogTable& t) { t.physical = "t1"; }));
    EXPECT_TRUE(broken([](CatalogTable& t) { t.app.clear(); }));
    // Column id 1 is already taken by shop.
    EXPECT_TRUE(broken([](CatalogTable& t) { t.columns[1].id = 1; }));
    // A leading zero would give one number two spellings, c1 and c01.
    EXPECT_TRUE(broken([](CatalogTable& t) { t.columns[1].physical = "c01"; }));
    // 4294967296 is 2^32, one more than 32 bits can hold.
    EXPECT_TRUE(broken([](CatalogTable& t) { t.columns[1].physical = "c4294967296"; }));
    // A retired column still occupies its physical name, so c1 can't belong to both a retired and
    // a present column.
    EXPECT_TRUE(broken([](CatalogTable& t) { t.retired[0].physical = "c1"; }));
    // The example has 4 columns and 1 retired one. With 94 more that makes 99, one over the 98
    // that the next check accepts. The names start at c100 to stay clear of c1 to c5, so that the
    // number is the one thing wrong.
    EXPECT_TRUE(broken([](CatalogTable& t) {
        for (int i = 0; i < 94; ++i)
            t.retired.push_back({1, "c" + std::to_string(100 + i), {}});
    }));
    EXPECT_FALSE(broken([](CatalogTable& t) {
        for (int i = 0; i < 93; ++i)  // 5 + 93 = 98 columns and retired columns
            t.retired.push_back({1, "c" + std::to_string(100 + i), {}});
    }));
    EXPECT_TRUE(broken_invariant(Catalog{{good, good}}).has_value());
}

TEST(ColumnKind, WhichValuesFitWhichKind) {
    struct Case { json::Value value; std::optional<ColumnKind> kind; bool fits; };
    // Wraps a kind without a currency in an optional. The empty optional in the last two rows
    // stands for a column without a kind, as kind_of_physical gives for addedBy.
    auto const k = [](KindType type) { return std::optional<ColumnKind>(ColumnKind{type, {}}); };
    // Numbers are judged by value and not by how they were written: 3.0 fits an integer and 0.0 a
    // boolean, but 3.5 and 2 don't. Texts are never converted, so "3" is no integer. Null fits
    // even where a kind is given, so whether a column may be empty has to be decided elsewhere.
    Case const cases[] = {
        {3, k(KindType::Integer), true},
        {3.0, k(KindType::Integer), true},
        {3.5, k(KindType::Integer), false},
        {"3", k(KindType::Integer), false},
        {true, k(KindType::Integer), false},
        {1, k(KindType::Boolean), true},
        {0.0, k(KindType::Boolean), true},
        {2, k(KindType::Boolean), false},
        {"true", k(KindType::Boolean), false},
        {-4, ColumnKind::money("JPY"), true},
        {3.5, k(KindType::Real), true},
        {"31.02.2026", k(KindType::Date), true},  // the physical table refuses a malformed date
        {"#2160e8", k(KindType::Color), false},
        {"#2160E8", k(KindType::Color), true},
        {json::Array{}, k(KindType::Text), false},
        {json::Object{}, k(KindType::File), true},
        {json::Array{1}, k(KindType::Json), true},
        {nullptr, k(KindType::Integer), true},
        {json::Object{}, std::nullopt, false},
        {"x", std::nullopt, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(json::compact(c.value));
        EXPECT_EQ(fits(c.value, c.kind), c.fits);
    }
}
