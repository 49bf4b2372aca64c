// check_app: the one complete check of an app folder on disk: the app checker's static
// checks, then the TypeScript type check in a worker process with the generated typings
// built in memory and sent beside the sources, the checker's messages reworded for the
// agent that wrote the app. Nothing is written to disk.
#pragma once

#include "check/check.h"
#include "check/diagnostic.h"
#include "check/report.h"
#include "core/result.h"
#include "host/space.h"
#include "host/typing/worker.h"

#include <filesystem>
#include <variant>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::typing {

// The type check an app folder needs once its rules passed: the request for the worker,
// and the app checker's problems to report beside the worker's.
struct PreparedCheck {
    Request request;
    std::vector<zorv_check::Diagnostic> problems;
};
// The report at once when the rules stage found problems, else the prepared check.
using Prepared = std::variant<zorv_check::CheckReport, PreparedCheck>;
zorv_core::Result<Prepared> prepare_check(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& folder,
                                          zorv_check::SpaceTables const& tables);

// An error means the check could not be made (the folder could not be read, the worker
// failed); a report, empty or not, means it was.
zorv_core::Result<zorv_check::CheckReport> check_app_in(zorv_check::syntax::Frontend& frontend,
                                                        std::filesystem::path const& folder, Checker const& checker,
                                                        zorv_check::SpaceTables const& tables, WorkerLimits limits = {});

// What an app of the space is checked against: the tables of the space's other apps (its
// own come from its schema.ts) and the pages the other apps of the folder's apps folder
// declare.
zorv_check::SpaceTables space_tables(space::Space const& space, std::filesystem::path const& folder);
// check_app_in with the space's front end, its program as the worker and its tables.
zorv_core::Result<zorv_check::CheckReport> check_in_space(space::Space const& space, std::filesystem::path const& folder);

// A problem the checker found in the root check, placed at app.tsx line 1 and explained.
zorv_check::Diagnostic about_root_component(zorv_check::Diagnostic problem);
// The first hint whose trigger the message holds, appended after a space.
zorv_check::Diagnostic with_hint(zorv_check::Diagnostic problem);

}
