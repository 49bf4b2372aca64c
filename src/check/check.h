// check: the front door of the static checks of one app folder. The source rules run
// first; when they find anything the check ends with their report. Otherwise the
// folder's schema and uses go back with the problems of the later checks.
#pragma once

#include "check/files.h"
#include "check/report.h"
#include "check/syntax.h"
#include "core/pages.h"
#include "data/catalog.h"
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

// The space an app is checked against: the tables of its apps (the app's own are left
// out and read from its schema.ts instead) and the pages they declare.
struct SpaceTables {
    std::vector<zorv_data::catalog::CatalogTable> tables;
    std::map<std::string, zorv_core::pages::AppPages> pages;
};

Checked check_sources(syntax::Frontend& frontend, AppFiles const& files, SpaceTables const& space = {});

}
