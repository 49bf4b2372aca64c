/*
 * Converts the typing records to JSON and back. Plain records go through the field lists of
 * wire_records.h; an ask or a step is first matched by the name of its single member, and the
 * index of that name then selects which record reads the content. A failed read returns its error
 * at once through ZORV_TRY.
 */
#include "core/typing/wire_json.h"

#include "core/json/record.h"
#include "core/json_tagged.h"
#include "core/typing/wire_records.h"

#include <array>
#include <string_view>

namespace zorv_core::typing {

using json::Read;
using json::read_record;
using json::Value;
using json::write_record;

namespace {

// The position of a name is the index of its alternative in the variant, so both lists must keep
// the variants' order: "typed" is 1 among asks but 0 among steps.
constexpr std::array<std::string_view, 2> ask_names{"join", "typed"};
constexpr std::array<std::string_view, 5> step_names{"typed", "kept", "reverted", "whole", "refused"};

}

Read<Latest> read_json(Value const& value, std::type_identity<Latest>) {
    auto const* pair = value.array();
    if (!pair)
        return make_unexpected(json::invalid_type(value, "a tuple of size 2"));
    // The length is checked before the elements are indexed: ["m1",9] gives member "m1" and `to`
    // 9, while a third element is refused.
    if (pair->size() != 2)
        return make_unexpected(json::ReadError{json::message::invalid_length(pair->size(), "a tuple of size 2"), value.end});
    Latest latest;
    latest.member = ZORV_TRY(json::read_string((*pair)[0]));
    latest.to = ZORV_TRY(json::read_u64((*pair)[1]));
    return latest;
}

Value to_json(Latest const& latest) { return json::Array{latest.member, latest.to}; }

Value to_json(Splice const& splice) { return write_record(splice); }
Value to_json(Run const& run) { return write_record(run); }
Value to_json(Typed const& typed) { return write_record(typed); }
Value to_json(TypingAsk const& ask) { return json::write_tagged_outside(ask_names, ask); }
Value to_json(TypingStep const& step) { return json::write_tagged_outside(step_names, step); }

Read<Splice> read_splice(Value const& value) { return read_record<Splice>(value); }
Read<Run> read_run(Value const& value) { return read_record<Run>(value); }
Read<Typed> read_typed(Value const& value) { return read_record<Typed>(value); }

Read<TypingAsk> read_typing_ask(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read_object(value, "enum TypingAsk", ask_names));
    return json::read_record_at<TypingAsk>(tag.index, *tag.content);
}

Read<TypingStep> read_typing_step(Value const& value) {
    auto tag = ZORV_TRY(json_tagged::read_object(value, "enum TypingStep", step_names));
    return json::read_record_at<TypingStep>(tag.index, *tag.content);
}

}
