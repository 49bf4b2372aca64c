// person_changes: the two changes the person makes to an app from the window, renaming and
// removing it. Each is one turn of the person through the same gate as an agent's turns:
// only when it lands is the app's folder on this computer rewritten, and a refusal is one
// sentence that starts with the app's name and says why.
#pragma once

#include "core/app.h"
#include "core/result.h"
#include "host/space.h"
#include "host/space/turning.h"

#include <optional>
#include <string>
#include <variant>

namespace zorv_host::apps {

// A failure meant for the person: its sentence alone, with no cause.
struct Refusal {
    std::string sentence;
    std::string debug_text() const { return "Refusal(" + sentence + ")"; }
    bool operator==(Refusal const&) const = default;
};
using Failure = std::variant<Refusal, zorv_core::Error>;
std::string text(Failure const& failure);

zorv_core::Result<zorv_core::app::AppManifest, Failure> rename_app(space::Space const& space, std::string const& id,
                                                                   std::string const& name,
                                                                   space::TurnAnswering const& answering);
zorv_core::Result<void, Failure> remove_app(space::Space const& space, std::string const& id,
                                            space::TurnAnswering const& answering);

// Lands the app's new sources (empty: removes the app) as the person's turn. Nothing when it
// landed; else the sentence saying why not, for the caller to wrap.
zorv_core::Result<std::optional<std::string>> change_as_person(space::Space const& space, std::string const& id,
                                                               space::Files const& sources, std::string const& intent,
                                                               space::TurnAnswering const& answering);

// Rewrites the files of a landed change that differ from the old sources, in the app's
// existing folder; a removal takes the folder off this computer.
zorv_core::Result<void> place_persons_change(space::Space const& space, std::string const& id,
                                             space::Files const& old_sources, space::Files const& new_sources);

}
