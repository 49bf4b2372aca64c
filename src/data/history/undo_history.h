// undo_history: which commit an app's Undo and Redo take back next, read from the links
// between commits. It changes nothing.
//
// A turn is a commit of kind "apply"; undoing it makes a commit of kind "undo" whose
// `undoes` names it, and a redo undoes that undo. A commit belongs to an app's undo
// history when it is an apply or an undo that recorded the app's sources. Following
// `undoes` from a commit to one without it gives the chain's base; the commit is applied
// when the chain's length is even. Commits of the host keeping house are never offered.
#pragma once

#include "core/result.h"
#include "data/catalog.h"
#include "data/data_error.h"
#include "data/store/change.h"
#include "data/store/history_reads.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_data::history {

using store::Change;
using store::ChangeId;
using store::Lister;

struct TurnStep {
    Change change;       // the commit itself
    std::string intent;  // the intent of its chain's base: the turn it goes back to
    bool applied = false;
    bool operator==(TurnStep const&) const = default;
};

class History {
public:
    static zorv_core::Result<History, DataError> of(Lister lister, std::string const& app);
    // A history with no commits listed, whose every link is fetched one by one.
    static History unlisted(Lister lister) { return History(std::move(lister), {}); }

    zorv_core::Result<TurnStep, DataError> step(Change const& commit) const;
    // The applied steps Undo can take, newest first, at most `most`.
    zorv_core::Result<std::vector<TurnStep>, DataError> undo_steps(std::size_t most) const;
    // What Redo takes back, while the newest commits of the history are undos.
    zorv_core::Result<std::optional<TurnStep>, DataError> redo_step() const;

private:
    History(Lister lister, std::vector<Change> changes);

    std::vector<Change> m_changes;  // newest first
    Lister m_lister;
    std::map<ChangeId, std::size_t> m_by_id;  // into m_changes
};

// The commit with that id, listed alone.
zorv_core::Result<std::optional<Change>, DataError> change_of(Lister const& lister, ChangeId id);

zorv_core::Result<std::optional<TurnStep>, DataError> last_turn(Lister const& lister, std::string const& app);
zorv_core::Result<std::optional<TurnStep>, DataError> last_undo(Lister const& lister, std::string const& app);
zorv_core::Result<std::optional<TurnStep>, DataError> turn_step(Lister const& lister, ChangeId id);
// The commits undo and redo of the app can reach: `depth` undo steps, then the redo step.
zorv_core::Result<std::vector<Change>, DataError> reach(Lister const& lister, std::string const& app,
                                                       std::size_t depth);

// The same id, name and hidden flag, and equal visible columns in order.
bool same_shape(catalog::CatalogTable const& a, catalog::CatalogTable const& b);

}
