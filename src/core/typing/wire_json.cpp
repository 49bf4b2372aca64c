#include "core/typing/wire_json.h"

#include "core/json_tagged.h"

#include "core/overloaded.h"

#include <array>
#include <string_view>

namespace zorv_core::typing {

using json::Fields;
using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 3> splice_order{"at", "removed", "inserted"};
constexpr std::array<std::string_view, 3> run_order{"text", "typed_by", "gone_by"};
constexpr std::array<std::string_view, 4> typed_order{"by", "from", "to", "edits"};
constexpr std::array<std::string_view, 1> join_order{"by"};
constexpr std::array<std::string_view, 3> kept_order{"by", "from", "to"};
constexpr std::array<std::string_view, 4> whole_order{"to", "runs", "latest", "only"};
constexpr std::array<std::string_view, 3> refused_order{"by", "at", "batch"};

constexpr std::array<std::string_view, 2> ask_names{"join", "typed"};
constexpr std::array<std::string_view, 5> step_names{"typed", "kept", "reverted", "whole", "refused"};

Value tagged(std::string_view name, Value inner) { return json::Object{}.add(std::string(name), std::move(inner)); }


Read<Latest> read_latest(Value const& value) {
    auto const* pair = value.array();
    if (!pair)
        return make_unexpected(json::invalid_type(value, "a tuple of size 2"));
    if (pair->size() != 2)
        return make_unexpected(json::ReadError{json::message::invalid_length(pair->size(), "a tuple of size 2"), value.end});
    Latest latest;
    latest.member = ZORV_TRY(json::read_string((*pair)[0]));
    latest.to = ZORV_TRY(json::read_u64((*pair)[1]));
    return latest;
}

// Kept and Reverted share their fields.
template<class Step>
Read<Step> read_by_from_to(Value const& value, std::string_view record) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, record, kept_order));
    Step step;
    step.by = ZORV_TRY(fields.required("by", json::read_string));
    step.from = ZORV_TRY(fields.required("from", json::read_u64));
    step.to = ZORV_TRY(fields.required("to", json::read_u64));
    return step;
}

template<class Step>
Value by_from_to(Step const& step) {
    return json::Object{}.add("by", step.by).add("from", step.from).add("to", step.to);
}

Read<Join> read_join(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Join", join_order));
    return Join{ZORV_TRY(fields.required("by", json::read_string))};
}

Read<Whole> read_whole(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Whole", whole_order));
    Whole whole;
    whole.to = ZORV_TRY(fields.required("to", json::read_u64));
    whole.runs = ZORV_TRY(fields.required("runs", [](Value const& v) { return json::read_array(v, read_run); }));
    whole.latest = ZORV_TRY(fields.required("latest", [](Value const& v) { return json::read_array(v, read_latest); }));
    whole.only = ZORV_TRY(fields.optional("only", json::read_string));
    return whole;
}

Read<Refused> read_refused(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Refused", refused_order));
    Refused refused;
    refused.by = ZORV_TRY(fields.required("by", json::read_string));
    refused.at = ZORV_TRY(fields.required("at", json::read_u64));
    refused.batch = ZORV_TRY(fields.required("batch", json::read_u64));
    return refused;
}

Value whole_json(Whole const& whole) {
    json::Array runs;
    for (auto const& run : whole.runs)
        runs.push_back(to_json(run));
    json::Array latest;
    for (auto const& entry : whole.latest)
        latest.push_back(json::Array{entry.member, entry.to});
    return json::Object{}.add("to", whole.to).add("runs", std::move(runs)).add("latest", std::move(latest)).add("only", json::or_null(whole.only));
}

}

Value to_json(Splice const& splice) {
    return json::Object{}.add("at", splice.at).add("removed", splice.removed).add("inserted", splice.inserted);
}

Value to_json(Run const& run) {
    json::Object object;
    object.add("text", run.text);
    if (run.typed_by)
        object.add("typed_by", *run.typed_by);
    if (run.gone_by)
        object.add("gone_by", *run.gone_by);
    return object;
}

Value to_json(Typed const& typed) {
    json::Array edits;
    for (auto const& splice : typed.edits)
        edits.push_back(to_json(splice));
    return json::Object{}.add("by", typed.by).add("from", typed.from).add("to", typed.to).add("edits", std::move(edits));
}

Value to_json(TypingAsk const& ask) {
    return std::visit(Overloaded{
        [](Join const& join) { return tagged("join", json::Object{}.add("by", join.by)); },
        [](Typed const& typed) { return tagged("typed", to_json(typed)); }}, ask);
}

Value to_json(TypingStep const& step) {
    return std::visit(Overloaded{
        [](Typed const& typed) { return tagged("typed", to_json(typed)); },
        [](Kept const& kept) { return tagged("kept", by_from_to(kept)); },
        [](Reverted const& reverted) { return tagged("reverted", by_from_to(reverted)); },
        [](Whole const& whole) { return tagged("whole", whole_json(whole)); },
        [](Refused const& refused) {
            return tagged("refused", json::Object{}.add("by", refused.by).add("at", refused.at).add("batch", refused.batch));
        }}, step);
}

Read<Splice> read_splice(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Splice", splice_order));
    Splice splice;
    splice.at = ZORV_TRY(fields.required("at", json::read_u64));
    splice.removed = ZORV_TRY(fields.required("removed", json::read_u64));
    splice.inserted = ZORV_TRY(fields.required("inserted", json::read_string));
    return splice;
}

Read<Run> read_run(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Run", run_order));
    Run run;
    run.text = ZORV_TRY(fields.required("text", json::read_string));
    run.typed_by = ZORV_TRY(fields.optional("typed_by", json::read_string));
    run.gone_by = ZORV_TRY(fields.optional("gone_by", json::read_string));
    return run;
}

Read<Typed> read_typed(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Typed", typed_order));
    Typed typed;
    typed.by = ZORV_TRY(fields.required("by", json::read_string));
    typed.from = ZORV_TRY(fields.required("from", json::read_u64));
    typed.to = ZORV_TRY(fields.required("to", json::read_u64));
    typed.edits = ZORV_TRY(fields.required("edits", [](Value const& v) { return json::read_array(v, read_splice); }));
    return typed;
}

Read<TypingAsk> read_typing_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read_object(value, "enum TypingAsk", ask_names));
    if (tag.index == 0)
        return TypingAsk{ZORV_TRY(read_join(*tag.content))};
    return TypingAsk{ZORV_TRY(read_typed(*tag.content))};
}

Read<TypingStep> read_typing_step(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read_object(value, "enum TypingStep", step_names));
    auto const& inner = *tag.content;
    switch (tag.index) {
    case 0: return TypingStep{ZORV_TRY(read_typed(inner))};
    case 1: return TypingStep{ZORV_TRY(read_by_from_to<Kept>(inner, "struct Kept"))};
    case 2: return TypingStep{ZORV_TRY(read_by_from_to<Reverted>(inner, "struct Reverted"))};
    case 3: return TypingStep{ZORV_TRY(read_whole(inner))};
    default: return TypingStep{ZORV_TRY(read_refused(inner))};
    }
}

}
