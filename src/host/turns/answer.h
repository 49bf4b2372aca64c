// answer: the one road by which a turn reaches a space. A turn (apply a set of app
// changes, undo a commit or redo one) is answered by the turn gate on the store of a
// space on this computer, or by the cloud over a cloud space's link. Around it: applying an
// agent's checked changes, undo and redo of an app's last change, of the layout and of
// any change by id, and bringing apps from the cloud.
//
// Locks are held only for their own step and never while a turn is asked: the placing
// lock inside place_app, the private asks while they are read or removed, the catalog
// cache while it is emptied. Turns of one space are serialised by the store; a turn that
// finds the space changed since its comparison is answered moved.
#pragma once

#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "core/result.h"
#include "host/space.h"
#include "host/space/turning.h"
#include "host/turns/change.h"
#include "host/turns/outcome.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_host::turns {

using zorv_core::protocol::TurnAnswer;
using zorv_core::protocol::TurnAsk;

// The answer of a turn; none when the cloud can't be reached now (a cloud space only).
using Answered = std::optional<TurnAnswer>;

zorv_core::Result<Answered> answer_turn(space::Space const& space, TurnAsk ask);

// Applies checked folders: compares them with what the space records, asks the turn and
// places what landed (but the working copy's own folders, which already hold it). A space
// on this computer that keeps changing is tried three times in all. `answering` is
// answer_turn but in tests that change the space in between.
zorv_core::Result<Finished> apply_turn(space::Space const& space, std::filesystem::path const& work_dir,
                                       Proposed const& proposed, std::map<std::string, Files> const& made_from,
                                       TurnDetails const& details, space::TurnAnswering const& answering = answer_turn);

// Why a cloud space can't take a change now, for the agent.
std::string unreached_words(space::Space const& space);
std::optional<turn_outcome::Problems> unreached_turn(space::Space const& space);

// Whether the chat's agent may read a cloud space's rows: told to the cloud when the space
// is reached (the kept snapshot shows it once the cloud's news comes); a space on this
// computer is always read, and an unreached one takes no change now.
zorv_core::Result<void> let_chat_read_data(space::Space const& space, bool allowed);

// The answer of an undo or redo as a failure for the person, or the commit it landed as.
zorv_core::Result<std::optional<std::uint64_t>> taken_back(Answered const& answered);

namespace take_back_outcome {
struct Nothing {
    bool operator==(Nothing const&) const = default;
};
// The summary of the change taken back, as the history keeps it, and the commit the undo or
// redo landed as (the one a later redo of this undo takes).
struct Done {
    std::string summary;
    std::optional<std::uint64_t> commit = std::nullopt;
    bool operator==(Done const&) const = default;
};
}
using UndoOutcome = std::variant<take_back_outcome::Nothing, take_back_outcome::Done>;
using RedoOutcome = UndoOutcome;

// Each takes back the app's last change (or redoes its last undo). Given `only`, the step
// is taken only when it is that commit, and Nothing comes when another change stands first.
zorv_core::Result<UndoOutcome> take_back_last(space::Space const& space, std::string const& app, bool redo,
                                              std::optional<std::uint64_t> only = std::nullopt);
zorv_core::Result<UndoOutcome> undo_last_change(space::Space const& space, std::string const& app);
zorv_core::Result<RedoOutcome> redo_last_undo(space::Space const& space, std::string const& app,
                                              std::optional<std::uint64_t> only = std::nullopt);
zorv_core::Result<UndoOutcome> undo_layout(space::Space const& space, bool own);
zorv_core::Result<RedoOutcome> redo_layout(space::Space const& space, bool own, std::optional<std::uint64_t> only = std::nullopt);
zorv_core::Result<UndoOutcome> take_back_own_layout(space::Space const& space, bool redo,
                                                    std::optional<std::uint64_t> only = std::nullopt);

namespace undo_failure {
struct Refused {
    std::string text;
    bool operator==(Refused const&) const = default;
};
struct Failed {
    std::string text;
    bool operator==(Failed const&) const = default;
};
}
using UndoFailure = std::variant<undo_failure::Refused, undo_failure::Failed>;

zorv_core::Result<void, UndoFailure> try_undo_change(space::Space const& space, std::uint64_t commit);
zorv_core::Result<void> undo_change(space::Space const& space, std::uint64_t commit);

// Lands the apps brought from the cloud as one turn of the host and places them.
zorv_core::Result<void> bring_apps(space::Space const& space, std::vector<zorv_core::protocol::TurnApp> apps,
                                   std::string const& space_name);

// "that change can't be taken back now"
inline constexpr char const* cant_take_back = "that change can't be taken back now";

}
