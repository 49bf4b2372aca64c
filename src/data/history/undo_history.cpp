/*
 * Works out what an app can undo or redo from the `undoes` and `undone_by` links of its commits.
 * History::of() lists the app's commits newest first, step() follows one commit's links to the
 * turn at their end, and undo_steps() and redo_step() pick from the list with its help. The free
 * functions wrap these for one question each; turn_step() does without the list and fetches each
 * link.
 */
#include "data/history/undo_history.h"

#include "core/author.h"

#include <algorithm>

namespace zorv_data::history {

using zorv_core::Result;

namespace {

bool is_housekeeping(Change const& change) { return zorv_core::author::is_housekeeping(change.author); }

}

History::History(Lister lister, std::vector<Change> changes) : m_changes(std::move(changes)), m_lister(std::move(lister)) {
    // Reads the member, since the parameter has been moved from by now.
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        m_by_id.emplace(m_changes[i].id, i);
}

Result<History, DataError> History::of(Lister lister, std::string const& app) {
    store::ChangeQuery query;
    query.kinds = {store::CommitKind::Apply, store::CommitKind::Undo};
    query.sources_of = app;
    query.newest_first = true;
    return History(std::move(lister), ZORV_TRY(lister(query)));
}

Result<TurnStep, DataError> History::step(Change const& commit) const {
    Change base = commit;
    std::size_t length = 0;
    // Say 8 undoes 5 and 9 undoes 8. From 9 the walk passes 8 and ends at 5 with length 2, so 9 is
    // applied and carries the intent of 5; from 8 the length is 1, so 8 is not applied.
    while (base.undoes) {
        // Copied out, because `base` is overwritten below.
        auto const id = *base.undoes;
        if (auto found = m_by_id.find(id); found != m_by_id.end()) {
            base = m_changes[found->second];
        } else {
            auto fetched = ZORV_TRY(change_of(m_lister, id));
            if (!fetched)
                return zorv_core::make_unexpected(
                    DataError::failed("the change " + std::to_string(id) + " is missing from the history"));
            base = std::move(*fetched);
        }
        ++length;
    }
    return TurnStep{commit, base.intent, length % 2 == 0};
}

Result<std::vector<TurnStep>, DataError> History::undo_steps(std::size_t most) const {
    std::vector<TurnStep> steps;
    for (auto const& change : m_changes) {
        if (steps.size() >= most)
            break;
        // With 5 undone by 8 and 8 by 9, only 9 is left to offer.
        if (change.undone_by || is_housekeeping(change))
            continue;
        // The local variable hides the method of the same name, so `this->` is needed.
        auto step = ZORV_TRY(this->step(change));
        if (step.applied)
            steps.push_back(std::move(step));
    }
    return steps;
}

Result<std::optional<TurnStep>, DataError> History::redo_step() const {
    for (auto const& change : m_changes) {
        // A new turn on top ends the redo chain, so nothing older is offered.
        if (change.kind != store::CommitKind::Undo || is_housekeeping(change))
            return std::optional<TurnStep>{};
        auto step = ZORV_TRY(this->step(change));
        // Redos are of kind undo too, but applied, so the loop passes them. Say 7 undid turn 6, 8
        // undid turn 5 and 9 redid 8: 9 is applied, 8 is undone, and 7 is the answer.
        if (!change.undone_by && !step.applied)
            return std::optional{std::move(step)};
    }
    return std::optional<TurnStep>{};
}

Result<std::optional<Change>, DataError> change_of(Lister const& lister, ChangeId id) {
    store::ChangeQuery query;
    if (id > 0)
        query.after = id - 1;
    query.limit = 1;
    auto listed = ZORV_TRY(lister(query));
    // The query asks for one commit after `id - 1`, which may be a later one when the id is
    // missing: asking for 12 can bring 13, which is refused here.
    if (listed.empty() || listed.front().id != id)
        return std::optional<Change>{};
    return std::optional{std::move(listed.front())};
}

Result<std::optional<TurnStep>, DataError> last_turn(Lister const& lister, std::string const& app) {
    auto const history = ZORV_TRY(History::of(lister, app));
    auto steps = ZORV_TRY(history.undo_steps(1));
    if (steps.empty())
        return std::optional<TurnStep>{};
    return std::optional{std::move(steps.front())};
}

Result<std::optional<TurnStep>, DataError> last_undo(Lister const& lister, std::string const& app) {
    auto const history = ZORV_TRY(History::of(lister, app));
    return history.redo_step();
}

Result<std::optional<TurnStep>, DataError> turn_step(Lister const& lister, ChangeId id) {
    auto commit = ZORV_TRY(change_of(lister, id));
    if (!commit || is_housekeeping(*commit))
        return std::optional<TurnStep>{};
    return std::optional{ZORV_TRY(History::unlisted(lister).step(*commit))};
}

Result<std::vector<Change>, DataError> reach(Lister const& lister, std::string const& app, std::size_t depth) {
    auto const history = ZORV_TRY(History::of(lister, app));
    std::vector<Change> reached;
    for (auto& step : ZORV_TRY(history.undo_steps(depth)))
        reached.push_back(std::move(step.change));
    // Cannot repeat a commit from above: undo steps are applied, the redo step is not.
    if (auto redo = ZORV_TRY(history.redo_step()))
        reached.push_back(std::move(redo->change));
    return reached;
}

bool same_shape(catalog::CatalogTable const& a, catalog::CatalogTable const& b) {
    if (a.id != b.id || a.name != b.name || a.hidden != b.hidden)
        return false;
    auto const left = a.visible_columns();
    auto const right = b.visible_columns();
    // The columns come as pointers, so the values behind them are compared. Lists of different
    // length are unequal. Hidden columns and access rules do not count.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](auto const* x, auto const* y) { return *x == *y; });
}

}
