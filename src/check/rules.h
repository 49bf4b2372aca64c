// rules: the first stage of every check of an app folder. They look at the folder as a
// whole (app.json, files of kinds an app must not hold, app.tsx, schema.ts and, for the
// space's layout app, where apps open) and hand the app's schema on when they find
// nothing. Every problem is a sentence for the agent that wrote the app.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"
#include "core/result.h"
#include "data/schema.h"

#include <string>
#include <vector>

namespace zorv_check::rules {

// `uses` is the manifest's uses with the app's own id, as the check entry makes it.
zorv_core::Result<zorv_data::schema::Schema, std::vector<Diagnostic>> check(syntax::Frontend& frontend, AppFiles const& files,
                                                                         std::vector<std::string> const& uses);

// The manifest's problems, in the order app.json is read (the folder is the app's id).
std::vector<Diagnostic> manifest_problems(std::optional<std::string> const& manifest, std::string const& folder);

}
