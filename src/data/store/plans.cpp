/*
 * Keeps the result of compiling each app's SQL templates and looks it up again. For each template
 * remake writes a row holding either a plan as JSON or the text of its refusal, and find turns
 * that row back into a plan or a refused error. remake works from the newest source version it can
 * read through the same connection, so new sources must be recorded before it runs.
 */
#include "data/store/plans.h"

#include "core/fingerprint.h"
#include "data/history/versions.h"
#include "data/sql/catalog.h"
#include "data/sql/plan.h"
#include "data/view.h"
#include "core/json/read.h"

namespace zorv_data::store {

using driver::SqlValue;
using zorv_core::Result;

namespace {

std::string refusal_text(sql::Refused const& refused) {
    std::string text;
    for (auto const& problem : refused.problems)
        text += (text.empty() ? "" : " ") + problem.message;
    return text;
}

}

Result<sql::Plan, DataError> find(driver::Sql& sql, std::string const& app,
                                  zorv_core::Fingerprint const& fingerprint) {
    std::array<SqlValue, 2> key{app, fingerprint.fmt()};
    auto found = ZORV_TRY(sql.query("SELECT plan, refused FROM _zorv_plans WHERE app = ?1 AND fingerprint = ?2", key));
    if (!found.rows.empty()) {
        auto const& row = found.rows.front();
        if (auto const* text = std::get_if<std::string>(&row[0])) {
            auto plan = zorv_core::json::read_text(*text, sql::read_plan);
            // A kept text that can't be read back is reported as failed, unlike the refusals
            // below, which concern the query itself.
            if (!plan)
                return zorv_core::make_unexpected(DataError::failed(std::move(plan).error().context("read a kept plan")));
            return std::move(*plan);
        }
        // A null plan leads here: the refusal kept at compile time is returned without compiling
        // again.
        if (auto const* refused = std::get_if<std::string>(&row[1]))
            return zorv_core::make_unexpected(DataError::refused(*refused));
    }
    return zorv_core::make_unexpected(DataError::refused(
        "This query isn't in the code of " + app +
        " that the space keeps: the app's code changed, so reload it to run its current queries."));
}

Result<void, DataError> remake(driver::Sql& sql, std::string const& app, catalog::Catalog const& catalog) {
    auto const version = ZORV_TRY(history::sources_version(sql, app, std::nullopt));
    auto const templates = ZORV_TRY(history::templates_of(sql, app, version));
    auto const uses = ZORV_TRY(history::uses_of(sql, app, version));
    view::AppView const view(app, catalog.tables, uses);
    sql::ViewCatalog const names(view);
    std::array<SqlValue, 1> owner{app};
    // The old rows must go first: the insert below skips a key that exists, so a plan made against
    // an earlier catalog would otherwise stay.
    ZORV_TRY(sql.execute("DELETE FROM _zorv_plans WHERE app = ?1", owner));
    for (auto const& parts : templates) {
        auto planned = sql::plan(names, sql::Template{parts});
        // One of the two is filled and the other stays null, which is how find tells a plan from a
        // refusal.
        SqlValue plan = nullptr;
        SqlValue refused = nullptr;
        if (planned)
            plan = zorv_core::json::compact(sql::plan_json(*planned));
        else
            refused = refusal_text(planned.error());
        auto const fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)).fmt();
        std::array<SqlValue, 4> values{app, fingerprint, std::move(plan), std::move(refused)};
        ZORV_TRY(sql.execute("INSERT INTO _zorv_plans (app, fingerprint, plan, refused) VALUES (?1, ?2, ?3, ?4) "
                             "ON CONFLICT DO NOTHING",
                             values));
    }
    return {};
}

}
