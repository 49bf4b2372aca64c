// The bridge functions through which an app reaches the people of its space and its
// stored values. Each asks the data host at once; a refusal of the data host is the
// function's error, as its text.
#include "runtime/app/bridge_groups.h"

#include "core/host.h"
#include "core/roles_json.h"
#include "runtime/app/loop.h"
#include "runtime/bridge_arguments.h"

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace host = zorv_core::host;

namespace {

namespace bridge = zorv_runtime::bridge_arguments;
using bridge::Arguments;
using bridge::Answer;

// Turns a data host result that carries no value into an answer: null on success, otherwise the
// host's message, which the script sees as the error.
Answer null_or(zorv_core::Result<void, host::Message> done) {
    if (!done)
        return tl::make_unexpected(std::move(done).error());
    return json::Value(nullptr);
}

// The name must be text, and is checked before the host is asked. A missing payload is sent as
// null.
Answer emit(Loop& loop, Arguments const& arguments) {
    auto name = ZORV_TRY(bridge::text(arguments, 1));
    return null_or(loop.setup.data->emit(name, bridge::value_or_null(arguments, 2)));
}

// Has no name to check, so only the data host can refuse it.
Answer presence(Loop& loop, Arguments const& arguments) {
    return null_or(loop.setup.data->presence(bridge::value_or_null(arguments, 1)));
}

Answer send(Loop& loop, Arguments const& arguments) {
    auto topic = ZORV_TRY(bridge::text(arguments, 1));
    return null_or(loop.setup.data->send(topic, bridge::value_or_null(arguments, 2)));
}

// {"id", "name", "color", "role", "roles"} of the asking member, or null.
Answer member(Loop& loop, Arguments const&) {
    // No asking member is a normal case answered with null, not an error. Roles are asked for only
    // once a member is known.
    auto asking = loop.setup.data->member();
    if (!asking)
        return json::Value(nullptr);
    auto held = loop.setup.data->roles();
    json::Array roles(held.roles.begin(), held.roles.end());
    // role is the single held role in its JSON form, while roles lists everything in held.roles.
    return json::Value(json::Object{}
                           .add("id", asking->id)
                           .add("name", asking->name)
                           .add("color", asking->color)
                           .add("role", zorv_core::roles::to_json(held.role))
                           .add("roles", std::move(roles)));
}

// Values are looked up by app and key together, so the app's own name goes with the key.
Answer stored_get(Loop& loop, Arguments const& arguments) {
    auto key = ZORV_TRY(bridge::text(arguments, 1));
    auto recalled = loop.setup.data->recall(loop.setup.app, key);
    if (!recalled)
        return tl::make_unexpected(std::move(recalled).error());
    // Two layers are unwrapped: the outer result says whether the host could answer, the inner one
    // whether the key holds a value. The found flag lets a script tell a stored null from a key
    // that was never set.
    if (!*recalled)
        return json::Value(json::Object{}.add("found", false));
    return json::Value(json::Object{}.add("found", true).add("value", std::move(**recalled)));
}

Answer stored_set(Loop& loop, Arguments const& arguments) {
    auto key = ZORV_TRY(bridge::text(arguments, 1));
    // A call without a value hands null to the host under that key.
    return null_or(loop.setup.data->remember(loop.setup.app, key, bridge::value_or_null(arguments, 2)));
}

}

// Names on the left are those the script uses; expose_all ties each to this loop.
zorv_core::Result<void, ScriptError> expose_people(Loop& loop) {
    LoopFunction const functions[] = {
        {"emit", emit},     {"presence", presence},    {"send", send},
        {"member", member}, {"storedGet", stored_get}, {"storedSet", stored_set}};
    return expose_all(loop, functions);
}

}
