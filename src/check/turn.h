// turn: the gate between an agent's proposed app folders and a space's store. A turn is
// sorted into real changes, refused where the person may not change an app, checked as
// whole folders with the next catalog planned, and written as one commit (and a second
// one of its own for the member's own layout when the space's layout is not changed).
#pragma once

#include "check/diagnostic.h"
#include "check/syntax.h"
#include "core/app.h"
#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "data/catalog.h"
#include "data/schema/plan.h"
#include "data/store/store.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv_check::turn {

using zorv_core::protocol::TurnAnswer;
using zorv_data::DataError;

// One app folder the turn really changes.
struct Proposed {
    std::optional<zorv_data::store::ChangeId> made_from;
    std::string id;
    std::string folder;  // the id, or "default-layout" for a member's own layout
    std::optional<zorv_core::roles::AppUsers> users;  // only for a new app
    std::map<std::string, std::string> sources;
    std::map<std::string, std::string> before;
};

struct Gate {
    syntax::Frontend& frontend;
    zorv_data::store::Store& store;
    std::string me;  // the member the turn runs for
    zorv_data::schema::FreshTableId fresh_table_id;
};

zorv_core::Result<TurnAnswer, DataError> apply_turn(Gate const& gate, zorv_core::protocol::turn_ask::Apply turn);

// The manifest under "app.json" of a sources map, when it reads.
std::optional<zorv_core::app::AppManifest> manifest_of(std::map<std::string, std::string> const& sources);
// The app's name for messages: its stored manifest's name, else its id.
std::string name_of(zorv_data::store::Store& store, std::string const& app);

// Why a path of a turn's folder can't be stored, or nothing when it can: an empty name,
// ".", "..", a leading "/", a backslash, NUL or another control character.
bool is_storable_path(std::string_view path);
// The folder problems of a turn's paths, one per path that can't be stored.
std::vector<Diagnostic> path_problems(std::string const& folder, std::map<std::string, std::string> const& sources);

}
