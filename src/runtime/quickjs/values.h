// values: conversions between QuickJS values and JSON, and the description of a thrown
// value. Private to the QuickJS engine.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/script_error.h"

#include <quickjs.h>

#include <string>

namespace zorv_runtime::quickjs {

// A conversion failed and its exception is pending in the context.
struct Pending {};

// JSON of a script value: scalars and plain data (arrays, plain objects) read directly,
// everything else through the engine's JSON.stringify and our strict reader (depth 128,
// lone surrogates repaired to U+FFFD); both roads give the same JSON.
zorv_core::Result<zorv_core::json::Value, Pending> to_json(JSContext* ctx, JSValueConst value);
// A script value of JSON; JS_EXCEPTION when the engine refused it.
JSValue from_json(JSContext* ctx, zorv_core::json::Value const& value);

// What a thrown value says: an Error's name, message and stack, or the text of any other
// value with kind Thrown.
ScriptError describe(JSContext* ctx, JSValueConst thrown);
// Takes the pending exception out of the context and describes it.
ScriptError caught(JSContext* ctx);

// A JSON text with every \uD800-\uDFFF escape replaced by U+FFFD; other escapes kept.
std::string without_surrogate_escapes(std::string_view text);

}
