// this_computer: the six services of this computer an app may ask for, installed on the
// host bridge after its other functions: saveFile, print, copy, openLink, setBadge and
// notify. Each checks its arguments and the moment of the call, then sends one Request
// on the request channel to the shell; a refusal is a message thrown into the script and
// sends nothing. Only saving is answered, by Command::Saved under the save id.
//
// Moments: saveFile, print, copy and openLink need the person's action (the synchronous
// part of a handler of the person's event). setBadge and notify are refused while a
// component renders; that check lives in the runtime module's wrappers, which know when
// a component renders.
//
// Save ids come from a counter the installed saveFile keeps for itself, from 1, apart
// from the pick and request ids; it lives as long as the engine, across reloads.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/app/loop.h"
#include "runtime/requests.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::app {

zorv_core::Result<void, ScriptError> expose_this_computer(app::Loop& loop);

// The shared readers, each with the message naming `what` (such as "saveFile").
zorv_core::Result<Document, std::string> document(zorv_core::json::Value const& value, std::string_view what);
// A FileRef the space keeps; its hash must be 64 lowercase hex digits, since it names
// the kept file on disk.
zorv_core::Result<zorv_core::files::FileRef, std::string> file_ref(zorv_core::json::Value const& value,
                                                                    std::string_view what);
// The keys among "text", "bytes", "file" and "document", in this order, that hold a
// value other than null.
std::vector<std::string> saved(zorv_core::json::Object const& options);
// The trimmed name with "/" and ":" made "-" and control characters made blanks.
std::string file_name(std::string_view name);

}
