// check: the front door of the static checks of one app folder. The source rules run
// first; when they find anything the check ends with their report. Otherwise the
// folder's schema and uses go back with the problems of the later checks.
#pragma once

#include "check/files.h"
#include "check/report.h"
#include "check/syntax.h"
#include "core/pages.h"
#include "data/schema.h"

#include <string>
#include <variant>
#include <vector>

namespace zorv_check {

struct CheckedSources {
    zorv_data::schema::Schema schema;
    std::vector<std::string> uses;  // the manifest's uses, then the app's own id
    std::vector<Diagnostic> problems;  // of the later checks, not yet sorted
};

using Checked = std::variant<CheckedSources, CheckReport>;

// `space_pages` are the pages the space's apps declare, for the links between apps.
Checked check_sources(syntax::Frontend& frontend, AppFiles const& files,
                      std::map<std::string, zorv_core::pages::AppPages> const& space_pages = {});

}
