#include "core/json/record.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace zorv_core;
using namespace zorv_core::json;

namespace shelf {

// A record with one field of each rule: `spine` is kept under the key "back", `tags` and
// `note` are written only when set, `count` is always written but may be left out, and
// `prices` is a map by text.
struct Book {
    std::string title;
    std::string spine;
    std::vector<std::string> tags;
    bool lent = false;
    std::optional<std::string> note;
    std::uint32_t count = 1;
    std::map<std::string, std::string> prices;
    bool operator==(Book const&) const = default;
};

ZORV_JSON_FORM(Book, (title, spine, tags, lent, note, count, prices), .name = "struct Book",
               .when_set = "tags lent note prices", .defaulted = "count", .keys = "spine:back")

struct Strict {
    std::string id;
    bool operator==(Strict const&) const = default;
};

ZORV_JSON_FORM(Strict, (id), .name = "struct Strict", .shape = Shape::Object, .repeats_refused = true)

// A record with a free-form object, as a row's values travel.
struct Row {
    std::string table;
    Object values;
    bool operator==(Row const&) const = default;
};

ZORV_JSON_FORM(Row, (table, values), .name = "struct Row")

}

namespace {

template<class T>
std::string read_error(std::string_view text) {
    auto value = parse(text);
    if (!value)
        return value.error().to_string();
    auto read = read_record<T>(*value);
    return read ? "ok" : read.error().to_string();
}

}

TEST(JsonRecord, FieldsWrittenOnlyWhenSetAndUnderTheirKeys) {
    shelf::Book book;
    book.title = "Dune";
    book.spine = "D";
    EXPECT_EQ(compact(write_record(book)), R"({"title":"Dune","back":"D","count":1})");

    book.tags = {"sf"};
    book.lent = true;
    book.note = "worn";
    book.count = 0;
    book.prices = {{"usd", "9.99"}, {"eur", "8.50"}};
    auto const text = compact(write_record(book));
    EXPECT_EQ(text, R"({"title":"Dune","back":"D","tags":["sf"],"lent":true,"note":"worn","count":0,)"
                    R"("prices":{"eur":"8.50","usd":"9.99"}})");
    EXPECT_EQ(read_record<shelf::Book>(*parse(text)), book);
}

TEST(JsonRecord, AbsentOrNullFieldsReadAsANewRecords) {
    auto const read = read_record<shelf::Book>(*parse(R"({"title":"Dune","back":"D","lent":null,"count":null})"));
    ASSERT_TRUE(read);
    shelf::Book dune;
    dune.title = "Dune";
    dune.spine = "D";
    EXPECT_EQ(*read, dune);
    // The array form takes the fields in order, under their keys.
    auto const short_array = read_record<shelf::Book>(*parse(R"(["Dune","D"])"));
    ASSERT_TRUE(short_array);
    EXPECT_EQ(short_array->count, 1u);
}

TEST(JsonRecord, RefusalsOfTheRulesNameTheirPlace) {
    struct Case { std::string_view text; std::string_view error; };
    Case const cases[] = {
        // The member's own name is not its key.
        {R"({"title":"Dune","spine":"D"})", "missing field `back` at line 1 column 28"},
        {R"({"title":"Dune","back":"D","back":"E"})", "duplicate field `back` at line 1 column 33"},
        {R"({"title":"Dune","back":"D","lent":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 39"},
        {R"({"title":"Dune","back":"D","count":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 37"},
        {R"({"title":"Dune","back":"D","prices":[]})", "invalid type: sequence, expected a map at line 1 column 37"},
        {R"({"title":"Dune","back":"D","prices":{"usd":"1","usd":"2"}})", "duplicate field `usd` at line 1 column 56"},
        {R"({"title":"Dune","back":"D","prices":{"usd":1}})", "invalid type: integer `1`, expected a string at line 1 column 44"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error<shelf::Book>(c.text), c.error);
    }
}

TEST(JsonRecord, AStrictRecordRefusesAnyKeyGivenTwice) {
    EXPECT_EQ(read_error<shelf::Strict>(R"({"id":"a","other":1})"), "ok");
    EXPECT_EQ(read_error<shelf::Strict>(R"({"id":"a","other":1,"other":2})"), "duplicate field `other` at line 1 column 27");
    EXPECT_EQ(read_error<shelf::Strict>(R"(["a"])"), "invalid type: sequence, expected struct Strict at line 1 column 1");
}

TEST(JsonRecord, AFreeFormObjectRefusesAKeyGivenTwiceAtAnyDepth) {
    EXPECT_EQ(read_error<shelf::Row>(R"({"table":"notes","values":{"title":"one","body":"b"}})"), "ok");
    EXPECT_EQ(read_error<shelf::Row>(R"({"table":"notes","values":{"title":"one","title":"two"}})"),
              "duplicate field `title` at line 1 column 48");
    // A value inside it is any JSON, whose objects keep the rule too.
    EXPECT_EQ(read_error<shelf::Row>(R"({"table":"notes","values":{"meta":{"a":1,"a":2}}})"),
              "duplicate field `a` at line 1 column 44");
    EXPECT_EQ(read_error<shelf::Row>(R"({"table":"notes","values":{"meta":[{"a":1},{"a":2}]}})"), "ok");
}

TEST(JsonRecord, KeysGivenTwiceAreFoundInObjectsOfAnySize) {
    // Past a few keys the check goes through a set: the first key seen again is named, at its
    // second place, in objects small and large.
    for (int size : {3, 17, 160000}) {
        SCOPED_TRACE(size);
        std::string text = "{";
        for (int i = 0; i < size; ++i)
            text += "\"k" + std::to_string(i) + "\":0,";
        auto const unique = text.substr(0, text.size() - 1) + "}";
        EXPECT_TRUE(refuse_repeated_keys(*parse(unique)->object()));
        auto const repeated = text + "\"k1\":1,\"k0\":2}";
        auto const refused = refuse_repeated_keys(*parse(repeated)->object());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "duplicate field `k1`");
        EXPECT_EQ(refused.error().at.column, repeated.size() - 10);
    }
    // Within a value, at any depth.
    EXPECT_TRUE(refuse_repeated_keys_within(*parse(R"({"a":[{"b":1},{"b":2}],"c":{"d":{"b":3}}})")));
    auto const deep = refuse_repeated_keys_within(*parse(R"({"a":[1,{"b":{"c":1,"c":2}}]})"));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().to_string(), "duplicate field `c` at line 1 column 23");
}
