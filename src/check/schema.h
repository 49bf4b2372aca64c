// schema: reading an app's schema.ts into its tables without running it. The file may
// hold only an import of builders from "zorv/schema" and const tables built from them;
// everything else is a plain-sentence problem placed in the file. The result is all or
// nothing: one problem and no schema is given.
#pragma once

#include "check/diagnostic.h"
#include "check/syntax.h"
#include "core/result.h"
#include "data/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::schema {

using zorv_data::schema::Schema;
using zorv_data::schema::SchemaColumn;
using zorv_data::schema::SchemaTable;

zorv_core::Result<Schema, std::vector<Diagnostic>> parse_schema(syntax::Frontend& frontend, std::string_view text);

// A parser finding as a problem of schema.ts.
Diagnostic syntax_error(std::string_view text, syntax::Finding const& finding);

bool is_table_name(std::string_view name);   // a-z, then a-z, 0-9 and _
bool is_column_name(std::string_view name);  // a letter, then letters, digits and _
bool is_iso_date(std::string_view text);     // YYYY-MM-DD of a real day
bool is_iso_datetime(std::string_view text);
bool is_hour_and_minute(std::string_view text);  // HH:MM
int days_in_month(int year, int month);

// Whether a rule reaching `own`'s rows through `other` by `column` is sound; the
// problem's text when not.
std::optional<std::string> through_problem(std::vector<SchemaTable> const& tables, std::string_view own,
                                           std::string_view other, std::string_view column);

}
