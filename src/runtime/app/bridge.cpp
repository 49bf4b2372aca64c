// The host bridge: the native functions the runtime module reaches as __zorv_host.
// Each reads JSON arguments and answers JSON or a message, which the module's caller
// sees as a thrown Error.
#include "runtime/app/loop.h"
#include "runtime/app/this_computer.h"

#include "core/fingerprint.h"
#include "core/json.h"
#include "runtime/app/bridge_groups.h"
#include "runtime/bridge_arguments.h"


namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace host = zorv_core::host;
namespace tree = zorv_core::tree;

namespace {

using namespace bridge_arguments;

// Never fails: a list of parts is read with every part that is not text as the empty
// text, and anything but a list as a template of no parts.
Answer fingerprint(Arguments const& arguments) {
    // A missing argument comes back as a null pointer, which is why the loop below tests parts
    // before asking whether it is a list.
    auto const* parts = argument(arguments, 1);
    std::vector<std::string> texts;
    // Parts keep their places: ["a", 5, "b"] is read as "a", "", "b", so the template still has
    // three parts.
    if (parts && parts->array())
        for (auto const& part : *parts->array())
            texts.push_back(part.string() ? *part.string() : std::string());
    return json::Value(zorv_core::Fingerprint::of_template(std::span<std::string const>(texts)).fmt());
}

// Checks run in the order fingerprint text, fingerprint form, slot number, and the first to fail
// is the answer. loop.queries is reached only when all three hold, so a refused watch leaves
// nothing registered there.
Answer watch(Loop& loop, Arguments const& arguments) {
    auto text = ZORV_TRY(bridge_arguments::text(arguments, 2));
    auto fingerprint = zorv_core::Fingerprint::from_str(text);
    if (!fingerprint)
        return tl::make_unexpected(fingerprint.error());
    auto const* values = argument(arguments, 3);
    // Values that are missing or not a list become an empty list, not an error.
    json::Array slots = values && values->array() ? *values->array() : json::Array{};
    auto slot = whole(argument(arguments, 1));
    if (!slot)
        return tl::make_unexpected(not_whole(1));
    return loop.queries->watch(*slot, host::Query{loop.setup.app, *fingerprint, std::move(slots)});
}

// Answers null whatever it is given. Ids that are not whole numbers are skipped and the rest are
// released in one call: [3, "x", 5] releases 3 and 5.
Answer unwatch(Loop& loop, Arguments const& arguments) {
    auto const* ids = argument(arguments, 1);
    std::vector<std::uint64_t> slots;
    if (ids && ids->array())
        for (auto const& id : *ids->array())
            if (auto slot = whole(&id))
                slots.push_back(*slot);
    loop.queries->release(slots);
    return json::Value(nullptr);
}

// The id comes from the script, and cancel_timer takes the same id to stop the timer. A loop
// without a screen refuses before any argument is read.
Answer timer(Loop& loop, Arguments const& arguments) {
    if (!loop.setup.screen)
        return refuse("timers don't run in functions.ts: a function awaits only db, and the app's screen keeps time");
    auto id = whole(argument(arguments, 1));
    if (!id)
        return tl::make_unexpected(not_whole(1));
    // A delay that is missing or not a number counts as 0.
    auto ms = number(argument(arguments, 2)).value_or(0);
    auto const* repeat = argument(arguments, 3);
    // Only the JSON value true repeats; 1 or "true" starts a timer that does not.
    bool repeating = repeat && *repeat == json::Value(true);
    // The start is measured by the time elapsed on the loop's clock, not by the time of day that
    // now_ms gives.
    auto started = loop.shared->timers.start(*id, ms, repeating, loop.setup.clock->since_start());
    if (!started)
        return tl::make_unexpected(started.error());
    return json::Value(nullptr);
}

Answer cancel_timer(Loop& loop, Arguments const& arguments) {
    auto id = whole(argument(arguments, 1));
    if (!id)
        return tl::make_unexpected(not_whole(1));
    loop.shared->timers.cancel(*id);
    return json::Value(nullptr);
}

// A missing or null tone is neutral, while any other value must match one of the four names
// exactly. "OK" is refused with its own text quoted in the message, and a value that is not text,
// such as 3, is shown as compact JSON.
zorv_core::Result<tree::Tone, std::string> tone_of(json::Value const* value) {
    if (!value || value->is_null())
        return tree::Tone::Neutral;
    constexpr std::pair<std::string_view, tree::Tone> tones[] = {
        {"neutral", tree::Tone::Neutral}, {"ok", tree::Tone::Ok}, {"warn", tree::Tone::Warn}, {"bad", tree::Tone::Bad}};
    std::string const prefix = "a toast's tone is \"neutral\", \"ok\", \"warn\" or \"bad\", not ";
    auto const* text = value->string();
    if (!text)
        return tl::make_unexpected(prefix + json::compact(*value));
    for (auto [name, tone] : tones)
        if (name == *text)
            return tone;
    return tl::make_unexpected(prefix + "\"" + *text + "\"");
}

// The toast is built in a local and joins the shared list only after tone and text have passed, so
// a refused call shows nothing.
Answer toast(Loop& loop, Arguments const& arguments) {
    auto tone = tone_of(argument(arguments, 2));
    if (!tone)
        return tl::make_unexpected(tone.error());
    Raised raised;
    raised.tone = *tone;
    auto const* label = argument(arguments, 3);
    auto handler = whole(argument(arguments, 4));
    // The action needs both a text label and a whole handler number. If either is absent the toast
    // is still raised, without an action.
    if (handler && label && label->string())
        raised.action = tree::op::ToastAction{*label->string(), *handler};
    auto const* text = argument(arguments, 1);
    if (!text || !text->string())
        return tl::make_unexpected(std::string("argument 1 must be text"));
    raised.text = *text->string();
    loop.shared->toasts.push_back(std::move(raised));
    return json::Value(nullptr);
}

Answer declare_pages(Loop& loop, Arguments const& arguments) {
    auto const* declared = argument(arguments, 1);
    auto const* framed = argument(arguments, 2);
    // Missing pages are passed on as null, leaving it to declare to accept or refuse them; its
    // answer goes back unchanged.
    return loop.pages.declare(declared ? *declared : json::Value(nullptr), framed && *framed == json::Value(true));
}

// Only the page name is required. Parameters that are not an object become an empty one, and
// replace holds only for the JSON value true.
Answer navigate(Loop& loop, Arguments const& arguments) {
    auto const* page = argument(arguments, 1);
    if (!page || !page->string())
        return tl::make_unexpected(std::string("argument 1 must be text"));
    auto const* params = argument(arguments, 2);
    auto const* replace = argument(arguments, 3);
    auto moved = loop.pages.navigate(*page->string(), params && params->object() ? *params->object() : json::Object{},
                                     replace && *replace == json::Value(true));
    if (!moved)
        return tl::make_unexpected(moved.error());
    return json::Value(nullptr);
}

Answer go_back(Loop& loop, Arguments const&) {
    // One step back; the script is answered null whatever came of the move.
    loop.pages.go(-1);
    return json::Value(nullptr);
}

// call(app, name, args): a request answered by a Settle letter. The request id is taken
// first, so a call refused for its arguments still uses one up.
Answer call_app(Loop& loop, Arguments const& arguments) {
    auto request = ++loop.writer->last_request;
    auto app = ZORV_TRY(bridge_arguments::text(arguments, 1));
    auto name = ZORV_TRY(bridge_arguments::text(arguments, 2));
    auto const* list = argument(arguments, 3);
    std::vector<json::Value> values = list && list->array() ? *list->array() : json::Array{};
    // The answer below is just the request number. The outcome travels through the mailbox under
    // that number, and so does a refusal found inside start, which is why start has no result to
    // check here.
    loop.calls->start(request, std::move(app), std::move(name), std::move(values));
    return json::Value(request);
}

}

// Stops at the first name the engine refuses and returns that error; the names before it in the
// list have already been exposed.
zorv_core::Result<void, ScriptError> expose_all(Loop& loop, std::span<LoopFunction const> functions) {
    for (auto [name, function] : functions)
        ZORV_TRY(loop.engine->expose(name, [at = &loop, function](Arguments arguments) { return function(*at, arguments); }));
    return {};
}

// No value means the call may go ahead. Otherwise the text is a whole sentence begun by the
// caller, as in "pickFile shows this computer's open panel only while the app handles...", so what
// must read well before "only while".
std::optional<std::string> unless_person_acts(Loop const& loop, std::string_view what) {
    if (loop.shared->person_acting)
        return std::nullopt;
    return std::string(what) +
           " only while the app handles something the person did: call it from an event handler, such as a Button's "
           "onPress, before any await";
}

// Installs the bridge's functions one group after another and gives up at the first failure, so an
// error means the engine may hold just some of them.
zorv_core::Result<void, ScriptError> expose_bridge(Loop& loop) {
    auto& engine = *loop.engine;
    using Write = data_writes::Answer (*)(data_writes::Writer&, data_writes::Arguments const&);
    // These functions take the writer instead of the loop, so they do not fit LoopFunction and are
    // exposed by their own loop, each closure holding its own copy of loop.writer.
    std::pair<char const*, Write> const writes[] = {
        {"exec", data_writes::exec}, {"insert", data_writes::insert}, {"update", data_writes::update},
        {"remove", data_writes::remove}, {"batch", data_writes::batch}};
    for (auto [name, write] : writes)
        ZORV_TRY(engine.expose(name, [writer = loop.writer, write](Arguments arguments) { return write(*writer, arguments); }));
    LoopFunction const functions[] = {
        {"watch", watch}, {"unwatch", unwatch}, {"timer", timer}, {"cancelTimer", cancel_timer}, {"toast", toast}, {"call", call_app},
        {"declarePages", declare_pages}, {"navigate", navigate}, {"goBack", go_back}};
    ZORV_TRY(expose_all(loop, functions));
    // Needs neither loop nor writer, so it is exposed without a capture.
    ZORV_TRY(engine.expose("fingerprint", [](Arguments arguments) { return fingerprint(arguments); }));
    ZORV_TRY(expose_people(loop));
    ZORV_TRY(expose_format(loop));
    ZORV_TRY(expose_shell(loop));
    ZORV_TRY(expose_this_computer(loop));
    return {};
}

}
