// The answers a space sends to a device's requests: the "turn", "query", "write",
// "call", "stored" and "search" bodies.
#include "core/protocol/from_space_json.h"

#include "core/json/record.h"
#include "core/json_tagged.h"
#include "core/overloaded.h"
#include "core/protocol/from_space_records.h"

#include <array>
#include <string_view>

namespace zorv_core::protocol {

using json::Read;
using json::read_record;
using json::Value;
using json::write_record;

namespace {

using Names = std::string_view const;

// Each name's place must match the index of its alternative in TurnAnswer: to_json picks the name
// by index(), and read_turn_answer switches on the place of the name it found. Reordering one side
// alone would tag an answer as another kind.
constexpr std::array<Names, 4> turn_answer_names{"landed", "problems", "moved", "refused"};
// Kept in the same order as turn_answer_names, since diagnostic indexes it by the same variant
// index.
constexpr std::array<Names, 4> turn_answer_diagnostic_names{"Landed", "Problems", "Moved", "Refused"};
constexpr std::array<Names, 3> query_news_names{"rows", "refused", "outdated"};
constexpr std::array<Names, 2> write_news_names{"landed", "refused"};
// read_called takes place 0 as a returned value and the other as a thrown message. The writer of
// Called spells both words out itself, so a renamed tag has to change in both places.
constexpr std::array<Names, 2> called_names{"returned", "threw"};

// The answer's payload without its tag, shared by to_json and diagnostic so that both show the
// same content and differ only in the name put around it.
Value answer_content(TurnAnswer const& answer) {
    return std::visit(Overloaded{
        [](turn_answer::Landed const& landed) { return to_json(landed.commit); },
        [](turn_answer::Problems const& p) { return json::write_field(p.problems); },
        [](turn_answer::Moved const& moved) { return Value(json::strings(moved.changes)); },
        [](turn_answer::Refused const& refused) { return Value(refused.words); }}, answer);
}

// A choice whose alternatives are all listed records, tagged outside their objects.
template<class V, class Names>
Read<V> read_tagged_record(Value const& value, std::string_view record, Names const& names) {
    // The index is the name's place in `names`, and it selects the alternative of V to read. For
    // instance "outdated" is place 2 of query_news_names, so its content is read as the third
    // alternative of QueryNews.
    auto tag = ZORV_TRY(json_tagged::read(value, record, names));
    return json::read_record_at<V>(tag.index, *ZORV_TRY(json_tagged::content(tag)));
}

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(Problem const& problem) { return write_record(problem); }

Value to_json(TurnAnswer const& answer) {
    return json_tagged::write(turn_answer_names[answer.index()], answer_content(answer));
}

// The result is text for people, with the payload as compact JSON: a Refused whose words are "no"
// gives Refused("no").
std::string diagnostic(TurnAnswer const& answer) {
    return std::string(turn_answer_diagnostic_names[answer.index()]) + "(" + json::compact(answer_content(answer)) + ")";
}

Value to_json(TurnNews const& news) { return write_record(news); }
// The same name table goes to this writer and to read_query_news, so one spelling serves both
// directions. WriteNews works alike.
Value to_json(QueryNews const& news) { return json::write_tagged_outside(query_news_names, news); }
Value to_json(WriteNews const& news) { return json::write_tagged_outside(write_news_names, news); }

Value to_json(Called const& outcome) {
    return std::visit(Overloaded{
        [](called::Returned const& r) { return json_tagged::write("returned", r.value); },
        [](called::Threw const& t) { return json_tagged::write("threw", t.message); }}, outcome);
}

Value to_json(Emitted const& emitted) { return write_record(emitted); }
Value to_json(CallNews const& news) { return write_record(news); }
Value to_json(Remembered const& remembered) { return write_record(remembered); }
Value to_json(SearchNews const& news) { return write_record(news); }

// ---- readers ------------------------------------------------------------------------------

Read<Problem> read_problem(Value const& value) { return read_record<Problem>(value); }

// Each alternative has its own payload form (a commit, an array of problems, an array of strings,
// one string) instead of a record, so the cases are written out here and read_tagged_record is not
// used.
Read<TurnAnswer> read_turn_answer(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum TurnAnswer", turn_answer_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return turn_answer::Landed{ZORV_TRY(read_commit(content))};
    case 1: return turn_answer::Problems{ZORV_TRY(json::read_array(content, read_problem))};
    case 2: return turn_answer::Moved{ZORV_TRY(json::read_strings(content))};
    // Place 3, "refused", the one name left after the cases above.
    default: return turn_answer::Refused{ZORV_TRY(json::read_string(content))};
    }
}

Read<TurnNews> read_turn_news(Value const& value) { return read_record<TurnNews>(value); }

Read<QueryNews> read_query_news(Value const& value) {
    return read_tagged_record<QueryNews>(value, "enum QueryNews", query_news_names);
}

Read<WriteNews> read_write_news(Value const& value) {
    return read_tagged_record<WriteNews>(value, "enum WriteNews", write_news_names);
}

Read<Called> read_called(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum Called", called_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    // A returned value may be any JSON, so it is kept as it came. A thrown message must be a
    // string, and other content fails the read.
    if (tag.index == 0)
        return called::Returned{content};
    return called::Threw{ZORV_TRY(json::read_string(content))};
}

Read<Emitted> read_emitted(Value const& value) { return read_record<Emitted>(value); }
Read<CallNews> read_call_news(Value const& value) { return read_record<CallNews>(value); }
Read<Remembered> read_remembered(Value const& value) { return read_record<Remembered>(value); }
Read<SearchNews> read_search_news(Value const& value) { return read_record<SearchNews>(value); }

}
