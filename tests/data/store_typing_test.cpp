/*
 * Drives shared typing in one table cell through the store: keys are parsed into cells, joins and
 * typed batches go in through type_into, and splices reach the row through write_edits. The store
 * tests start from space_with_note, whose one note is row 1 with the title hello. Where broadcasts
 * matter, a Heard is attached after that note is written, so the envelopes it counts come from the
 * calls under test. Asks and splices that are refused must leave both the title and the live
 * channel untouched.
 */
#include "store_space.h"

#include "core/typing/wire_json.h"
#include "data/store/cell_key.h"

using namespace store_space;
namespace typing = zorv_core::typing;
using zorv_data::store::Envelope;

namespace {

// A key and the cell it must parse to; an empty optional means the key names no cell.
struct KeyCase {
    char const* key;
    std::optional<zorv_data::store::Cell> cell;
};

// The row may carry one sign, so +12 reads as 12 and -3 as -3, while a lone sign or two signs
// fail. Twenty nines fail as well, being past the largest signed 64-bit integer, about 9.2e18. A
// table name may begin with an underscore but not with a digit.
KeyCase const key_cases[] = {
    {"notes/12/body", zorv_data::store::Cell{"notes", 12, "body"}},
    {"notes/+12/body", zorv_data::store::Cell{"notes", 12, "body"}},
    {"_n1/-3/c_2", zorv_data::store::Cell{"_n1", -3, "c_2"}},
    {"notes/12", std::nullopt},
    {"notes/12/body/x", std::nullopt},  // a third "/"
    {"notes/x/body", std::nullopt},
    {"notes/+/body", std::nullopt},     // a sign alone
    {"notes/+-1/body", std::nullopt},
    {"notes/99999999999999999999/body", std::nullopt},
    {"9notes/12/body", std::nullopt},
};

// Every envelope the store's live channel carries.
struct Heard {
    // The listener captures this, so a Heard has to stay where it was built until it is destroyed;
    // it must not be copied or moved.
    explicit Heard(std::shared_ptr<SqliteStore> const& store) {
        stop = store->live()->listen([this](Envelope const& envelope) { envelopes.push_back(envelope); }).value();
    }
    // A destructor's body runs before the members are destroyed, so the listener is unhooked while
    // the vector it pushes into still exists.
    ~Heard() { stop(); }
    std::vector<Envelope> envelopes;
    zorv_data::store::StopListening stop;
};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and don't compile in a
// function that answers one.
std::shared_ptr<SqliteStore> space_with_note() {
    auto store = make_space();
    EXPECT_TRUE(store->write_edits(by("m1"), "notes", {note("hello")}));
    return store;
}

// Fixed to the title of row 1. The base is the text the writer started from and the text is what
// they made of it; without a typist the store merges the two into what it holds now.
host::Splice splice(std::string base, std::string text, std::optional<std::string> by = std::nullopt) {
    return host::Splice{"notes", 1, "title", std::move(base), std::move(text), std::move(by)};
}

// Reads as m1. Anything but exactly one row is reported and answered as "", so the caller's
// comparison fails too instead of indexing an empty result.
std::string title(std::shared_ptr<SqliteStore> const& store) {
    auto rows = store->read_once("notes", sql::Template{{"select title from notes where id = 1"}}, {}, "m1");
    EXPECT_TRUE(rows && rows->rows.size() == 1);
    return rows && rows->rows.size() == 1 ? *rows->rows[0].members[0].value.string() : "";
}

}

TEST(StoreTyping, CellKeysReadAsTableRowAndColumn) {
    for (auto const& c : key_cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(zorv_data::store::cell_of(c.key), c.cell);
    }
    // The way back from a cell to its key: a negative row keeps its sign, so the key can be read
    // again.
    EXPECT_EQ(zorv_data::store::text_key("notes", -3, "body"), "notes/-3/body");
}

// Two spellings of one cell share one session, keyed by the catalog's spelling.
TEST(StoreTyping, AJoinIsToldToTheTypistsUnderTheCatalogsSpellingOfTheCell) {
    auto store = space_with_note();
    Heard heard(store);
    ASSERT_TRUE(store->type_into("m2", "notes", "notes/1/title", typing::Join{"m2"}));
    ASSERT_EQ(heard.envelopes.size(), 1u);
    auto const& first = heard.envelopes[0];
    EXPECT_EQ(first.from.id, "m2");
    EXPECT_EQ(first.kind, zorv_data::store::LiveKind::TypingStep);
    EXPECT_EQ(first.topic, "Notes/1/title");
    auto const step = typing::read_typing_step(first.value).value();
    ASSERT_TRUE(std::holds_alternative<typing::Whole>(step));
    EXPECT_FALSE(std::get<typing::Whole>(step).only);  // the first join: for everyone
    // Spelled in capitals, this join must still find the session m1's colleague opened. The proof
    // is in the answer: a Whole addressed to m1 alone, where a new session would send one to
    // everyone.
    ASSERT_TRUE(store->type_into("m1", "notes", "NOTES/1/TITLE", typing::Join{"m1"}));
    ASSERT_EQ(heard.envelopes.size(), 2u);
    auto const again = typing::read_typing_step(heard.envelopes[1].value).value();
    ASSERT_TRUE(std::holds_alternative<typing::Whole>(again));
    EXPECT_EQ(std::get<typing::Whole>(again).only, std::optional<std::string>("m1"));  // the same session
    EXPECT_EQ(heard.envelopes[1].topic, "Notes/1/title");
}

TEST(StoreTyping, AsksAreRefusedForOtherTypistsStrangersAndRowsOutOfSight) {
    auto store = space_with_note();
    Heard heard(store);
    // Shared by three cases: a key of two parts, row 2, which was never written, and a cell of
    // secrets. The wording is the same, so the answer doesn't tell the member which of these it
    // was.
    std::string const cell = "A shared text is named as table/id/column of a row the member may see.";
    struct Case {
        std::string member;
        std::string key;
        typing::TypingAsk ask;
        std::string sentence;
    };
    std::vector<Case> const cases = {
        {"m2", "notes/1/title", typing::Join{"m1"},
         "Shared text is typed only as the member asking; this typing names another member."},
        {"g1", "notes/1/title", typing::Join{"g1"},
         "The member asking doesn't use the app notes: the space's owner or an admin chooses who uses it, from the "
         "app's menu."},
        {"m2", "notes/1", typing::Join{"m2"}, cell},
        {"m2", "notes/2/title", typing::Join{"m2"}, cell},
        {"m2", "secrets/1/title", typing::Join{"m2"}, cell},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key + " " + c.member);
        auto const answer = store->type_into(c.member, "notes", c.key, c.ask);
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().refusal()) << answer.error().diagnostic();
        EXPECT_EQ(sentence(answer.error()), c.sentence);
    }
    EXPECT_TRUE(heard.envelopes.empty());
}

TEST(StoreTyping, ASpliceWithoutATypistStoresTheThreeWayMerge) {
    auto store = space_with_note();
    ASSERT_TRUE(store->write_edits(by("m1"), "notes", {host::Update{"notes", 1, json::Object{}.add("title", "hello world")}}));
    // The base is older than the stored title. From hello, the update made hello world and this
    // splice makes Hello; merged, both changes survive as Hello world, where storing the sent text
    // would drop the second word.
    auto written = store->write_edits(by("m1"), "notes", {splice("hello", "Hello")});
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(title(store), "Hello world");
}

TEST(StoreTyping, ASpliceFromATypistWhoHasNotJoinedStoresNothingAndJoinsThem) {
    auto store = space_with_note();
    Heard heard(store);
    auto written = store->write_edits(by("m1"), "notes", {splice("hello", "hello!", "m1")});
    ASSERT_TRUE(written) << written.error().to_string();
    // The call succeeds with an empty Written: an unjoined typist is not refused, but has nothing
    // stored either. What they get instead is the cell's Whole on the live channel.
    EXPECT_EQ(*written, Written{});
    EXPECT_EQ(title(store), "hello");
    ASSERT_EQ(heard.envelopes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<typing::Whole>(typing::read_typing_step(heard.envelopes[0].value).value()));
}

// A refused splice neither makes a session nor tells anyone the cell's text.
TEST(StoreTyping, ASpliceOfARefusedTypistBroadcastsNothing) {
    auto store = space_with_note();
    Heard heard(store);
    // The stamp is m2's while the splice names m1 as its typist; that mismatch is what gets
    // refused.
    auto const as_other = store->write_edits(by("m2"), "notes", {splice("hello", "x", "m1")});
    ASSERT_FALSE(as_other);
    EXPECT_EQ(sentence(as_other.error()),
              "Shared text is typed only as the member asking; this typing names another member.");
    // Writer and typist agree here, and g1 is still turned away, as a member who doesn't use the
    // app.
    EXPECT_FALSE(store->write_edits(by("g1"), "notes", {splice("hello", "x", "g1")}));
    EXPECT_TRUE(heard.envelopes.empty());
    EXPECT_EQ(title(store), "hello");
}

TEST(StoreTyping, TypedTextIsStoredByTheTypistsSpliceAndTheTypistsHearItKept) {
    auto store = space_with_note();
    Heard heard(store);
    ASSERT_TRUE(store->type_into("m1", "notes", "notes/1/title", typing::Join{"m1"}));
    auto const whole = std::get<typing::Whole>(typing::read_typing_step(heard.envelopes.back().value).value());
    // The batch starts at whole.to, where the joined session stands, and its single splice moves
    // that on by one. Splice{5, 0, "!"} goes in at the end of the five characters of hello and
    // removes none, which gives hello!.
    typing::Typed batch{"m1", whole.to, whole.to + 1, {typing::Splice{5, 0, "!"}}};
    ASSERT_TRUE(store->type_into("m1", "notes", "notes/1/title", batch));
    // The join above is what makes this splice count: from a typist who hasn't joined, the same
    // call stores nothing.
    auto written = store->write_edits(by("m1"), "notes", {splice("hello", "hello!", "m1")});
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->rows, 1u);
    EXPECT_EQ(title(store), "hello!");
    // The join's envelope is in the list too, so the whole list is searched for a Kept rather than
    // one position.
    bool kept = false;
    for (auto const& envelope : heard.envelopes)
        kept = kept || std::holds_alternative<typing::Kept>(typing::read_typing_step(envelope.value).value());
    EXPECT_TRUE(kept);
}
