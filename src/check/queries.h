// queries: an app's SQL templates (sql`...` with the tag imported from "zorv"), found
// without running the app and planned against the tables the app will have once its
// change lands, each refusal placed on the exact character of the source.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"
#include "data/catalog.h"
#include "data/schema.h"
#include "data/sql/plan.h"

#include <map>
#include <string>
#include <vector>

namespace zorv_check::queries {

// The app's tables as its new schema.ts declares them, numbered after `before` tables.
std::vector<zorv_data::catalog::CatalogTable> declared_tables(std::string const& app, zorv_data::schema::Schema const& schema,
                                                              std::size_t before);

// The problems of every template of the app's sources; `space` holds the tables of every
// app of the space.
std::vector<Diagnostic> problems(syntax::Frontend& frontend, std::string const& app, std::vector<files::Source> const& sources,
                                 zorv_data::schema::Schema const& schema, std::vector<std::string> const& uses,
                                 std::vector<zorv_data::catalog::CatalogTable> const& space);

// The distinct templates of an app's files.
std::vector<zorv_data::sql::Template> templates(syntax::Frontend& frontend, std::map<std::string, std::string> const& files);

}
