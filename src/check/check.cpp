/*
 * Runs the checks of one app's files in sequence. The rules come first and can end the run with a
 * report; otherwise the schema they return feeds the query check, and the problems of queries,
 * offers and page links are gathered in one list.
 */
#include "check/check.h"

#include "check/offers.h"
#include "check/pages.h"
#include "check/queries.h"
#include "check/rules.h"
#include "core/app_json.h"

#include <algorithm>

namespace zorv_check {

Checked check_sources(syntax::Frontend& frontend, AppFiles const& files, SpaceTables const& space) {
    std::vector<std::string> uses;
    if (files.manifest)
        if (auto manifest = zorv_core::json::read_text(*files.manifest, zorv_core::app::read_manifest))
            uses = manifest->uses;
    // Added only when the manifest does not name it already; without a readable manifest the id is
    // the whole list.
    if (std::find(uses.begin(), uses.end(), files.id) == uses.end())
        uses.push_back(files.id);
    auto ruled = rules::check(frontend, files, uses);
    if (!ruled)
        return CheckReport::make(std::move(ruled.error()));
    // Both values are moved here, so the later checks read checked.schema and checked.uses.
    CheckedSources checked{std::move(*ruled), std::move(uses), {}};
    checked.problems = queries::problems(frontend, files.id, files.sources, checked.schema, checked.uses, space.tables);
    for (auto const& source : files.sources)
        if (source.path == "functions.ts") {
            auto offered = offers::offered(frontend, files.id, source.text);
            checked.problems.insert(checked.problems.end(), offered.problems.begin(), offered.problems.end());
        }
    auto linked = pages::problems(frontend, files.sources, files.id, checked.uses, space.pages);
    checked.problems.insert(checked.problems.end(), linked.begin(), linked.end());
    return checked;
}

}
