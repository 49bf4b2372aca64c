// plans: the compiled plan of every SQL template in each app's current sources, kept in
// `_zorv_plans` keyed by (app, fingerprint). An app's rows are remade all at once, inside
// the transaction of the commit that changed its sources or the catalog, so running a
// query only looks its plan up. A template the compiler refuses keeps the refusal's
// messages, joined by one space, in place of a plan.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "core/fingerprint.h"
#include "data/driver.h"
#include "data/sql/plan.h"

#include <string>

namespace zorv_data::store {

// The kept plan of the app's template; its kept refusal, or the sentence that asks the
// app to reload its code when the app's current code does not hold the template.
zorv_core::Result<sql::Plan, DataError> find(driver::Sql& sql, std::string const& app,
                                                  zorv_core::Fingerprint const& fingerprint);

// Replaces the app's rows with its newest templates compiled against `catalog`; an app
// whose newest version holds no templates is left with none. A refusal is no failure.
zorv_core::Result<void, DataError> remake(driver::Sql& sql, std::string const& app, catalog::Catalog const& catalog);

}
