// The answers a space sends to a device's requests: the "turn", "query", "write",
// "call", "stored" and "search" bodies.
#include "core/protocol/from_space_json.h"

#include "core/overloaded.h"
#include "core/protocol/from_device_json.h"
#include "core/protocol/record_json.h"
#include "core/json_tagged.h"

#include <array>
#include <string_view>

namespace zorv_core::protocol {

using json::Fields;
using json::Read;
using json::Value;

namespace {

using Names = std::string_view const;

constexpr std::array<Names, 4> turn_answer_names{"landed", "problems", "moved", "refused"};
constexpr std::array<Names, 4> turn_answer_diagnostic_names{"Landed", "Problems", "Moved", "Refused"};
constexpr std::array<Names, 3> query_news_names{"rows", "refused", "outdated"};
constexpr std::array<Names, 2> write_news_names{"landed", "refused"};
constexpr std::array<Names, 2> called_names{"returned", "threw"};

constexpr std::array<Names, 4> problem_order{"file", "line", "column", "message"};
constexpr std::array<Names, 2> turn_news_order{"id", "answer"};
constexpr std::array<Names, 3> rows_order{"id", "commit", "rows"};
constexpr std::array<Names, 2> query_words_order{"id", "words"};
constexpr std::array<Names, 2> write_landed_order{"id", "commit"};
constexpr std::array<Names, 2> write_refused_order{"id", "words"};
constexpr std::array<Names, 3> call_news_order{"id", "outcome", "emitted"};
constexpr std::array<Names, 2> emitted_order{"name", "value"};
constexpr std::array<Names, 1> remembered_order{"values"};
constexpr std::array<Names, 2> search_news_order{"id", "found"};

Value strings(std::vector<std::string> const& texts) {
    return list(texts, [](std::string const& text) { return Value(text); });
}

// Refused and Outdated share their fields.
template<class News>
Read<News> read_query_words(Value const& value, std::string_view record) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, record, query_words_order));
    News news;
    news.id = ZORV_TRY(fields.required("id", json::read_u64));
    news.words = ZORV_TRY(fields.required("words", json::read_string));
    return news;
}

Read<query_news::Rows> read_rows(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Rows", rows_order));
    query_news::Rows rows;
    rows.id = ZORV_TRY(fields.required("id", json::read_u64));
    rows.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    rows.rows = ZORV_TRY(fields.required("rows", list_reader([](Value const& row) -> Read<json::Object> {
        if (!row.is_object())
            return make_unexpected(json::invalid_type(row, "a map"));
        return *row.object();
    })));
    return rows;
}

Read<write_news::Landed> read_write_landed(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Landed", write_landed_order));
    write_news::Landed landed;
    landed.id = ZORV_TRY(fields.required("id", json::read_string));
    landed.commit = ZORV_TRY(fields.required("commit", read_commit));
    return landed;
}

Read<write_news::Refused> read_write_refused(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Refused", write_refused_order));
    write_news::Refused refused;
    refused.id = ZORV_TRY(fields.required("id", json::read_string));
    refused.words = ZORV_TRY(fields.required("words", json::read_string));
    return refused;
}

Value answer_content(TurnAnswer const& answer) {
    return std::visit(Overloaded{
        [](turn_answer::Landed const& landed) { return to_json(landed.commit); },
        [](turn_answer::Problems const& p) { return list(p.problems, [](Problem const& problem) { return to_json(problem); }); },
        [](turn_answer::Moved const& moved) { return strings(moved.changes); },
        [](turn_answer::Refused const& refused) { return Value(refused.words); }}, answer);
}

}

// ---- writers ------------------------------------------------------------------------------

Value to_json(Problem const& problem) {
    return json::Object{}.add("file", problem.file).add("line", problem.line).add("column", problem.column).add("message", problem.message);
}

Value to_json(TurnAnswer const& answer) {
    return json_tagged::write(turn_answer_names[answer.index()], answer_content(answer));
}

std::string diagnostic(TurnAnswer const& answer) {
    return std::string(turn_answer_diagnostic_names[answer.index()]) + "(" + json::compact(answer_content(answer)) + ")";
}

Value to_json(TurnNews const& news) { return json::Object{}.add("id", news.id).add("answer", to_json(news.answer)); }

Value to_json(QueryNews const& news) {
    return std::visit(Overloaded{
        [](query_news::Rows const& r) {
            return json_tagged::write("rows", json::Object{}.add("id", r.id).add("commit", or_null(r.commit)).add("rows", list(r.rows, [](json::Object const& row) { return Value(row); })));
        },
        [](query_news::Refused const& r) { return json_tagged::write("refused", json::Object{}.add("id", r.id).add("words", r.words)); },
        [](query_news::Outdated const& o) { return json_tagged::write("outdated", json::Object{}.add("id", o.id).add("words", o.words)); }}, news);
}

Value to_json(WriteNews const& news) {
    return std::visit(Overloaded{
        [](write_news::Landed const& l) { return json_tagged::write("landed", json::Object{}.add("id", l.id).add("commit", to_json(l.commit))); },
        [](write_news::Refused const& r) { return json_tagged::write("refused", json::Object{}.add("id", r.id).add("words", r.words)); }}, news);
}

Value to_json(Called const& outcome) {
    return std::visit(Overloaded{
        [](called::Returned const& r) { return json_tagged::write("returned", r.value); },
        [](called::Threw const& t) { return json_tagged::write("threw", t.message); }}, outcome);
}

Value to_json(Emitted const& emitted) { return json::Object{}.add("name", emitted.name).add("value", emitted.value); }

Value to_json(CallNews const& news) {
    return json::Object{}
        .add("id", news.id)
        .add("outcome", to_json(news.outcome))
        .add("emitted", list(news.emitted, [](Emitted const& e) { return to_json(e); }));
}

Value to_json(Remembered const& remembered) {
    return json::Object{}.add("values", list(remembered.values, [](Remember const& r) { return to_json(r); }));
}

Value to_json(SearchNews const& news) {
    return json::Object{}.add("id", news.id).add("found", list(news.found, [](FoundRow const& row) { return to_json(row); }));
}

// ---- readers ------------------------------------------------------------------------------

Read<Problem> read_problem(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Problem", problem_order));
    Problem problem;
    problem.file = ZORV_TRY(fields.required("file", json::read_string));
    problem.line = ZORV_TRY(fields.required("line", json::read_u32));
    problem.column = ZORV_TRY(fields.required("column", json::read_u32));
    problem.message = ZORV_TRY(fields.required("message", json::read_string));
    return problem;
}

Read<TurnAnswer> read_turn_answer(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum TurnAnswer", turn_answer_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return turn_answer::Landed{ZORV_TRY(read_commit(content))};
    case 1: return turn_answer::Problems{ZORV_TRY(json::read_array(content, read_problem))};
    case 2: return turn_answer::Moved{ZORV_TRY(json::read_array(content, json::read_string))};
    default: return turn_answer::Refused{ZORV_TRY(json::read_string(content))};
    }
}

Read<TurnNews> read_turn_news(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct TurnNews", turn_news_order));
    TurnNews news;
    news.id = ZORV_TRY(fields.required("id", json::read_string));
    news.answer = ZORV_TRY(fields.required("answer", read_turn_answer));
    return news;
}

Read<QueryNews> read_query_news(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum QueryNews", query_news_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    switch (tag.index) {
    case 0: return as<QueryNews>(read_rows)(content);
    case 1: return QueryNews(ZORV_TRY(read_query_words<query_news::Refused>(content, "struct Refused")));
    default: return QueryNews(ZORV_TRY(read_query_words<query_news::Outdated>(content, "struct Outdated")));
    }
}

Read<WriteNews> read_write_news(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum WriteNews", write_news_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    if (tag.index == 0)
        return as<WriteNews>(read_write_landed)(content);
    return as<WriteNews>(read_write_refused)(content);
}

Read<Called> read_called(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read(value, "enum Called", called_names));
    auto const& content = *ZORV_TRY(json_tagged::content(tag));
    if (tag.index == 0)
        return called::Returned{content};
    return called::Threw{ZORV_TRY(json::read_string(content))};
}

Read<Emitted> read_emitted(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Emitted", emitted_order));
    Emitted emitted;
    emitted.name = ZORV_TRY(fields.required("name", json::read_string));
    emitted.value = ZORV_TRY(fields.required("value", json::read_any));
    return emitted;
}

Read<CallNews> read_call_news(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct CallNews", call_news_order));
    CallNews news;
    news.id = ZORV_TRY(fields.required("id", json::read_string));
    news.outcome = ZORV_TRY(fields.required("outcome", read_called));
    news.emitted = ZORV_TRY(fields.or_default("emitted", list_reader(read_emitted), std::vector<Emitted>{}));
    return news;
}

Read<Remembered> read_remembered(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Remembered", remembered_order));
    return Remembered{ZORV_TRY(fields.required("values", list_reader(read_remember)))};
}

Read<SearchNews> read_search_news(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct SearchNews", search_news_order));
    SearchNews news;
    news.id = ZORV_TRY(fields.required("id", json::read_u64));
    news.found = ZORV_TRY(fields.required("found", list_reader(read_found_row)));
    return news;
}

}
