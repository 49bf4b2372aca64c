/*
 * Carries out one piece of layout work on the host and turns the outcome into a LayoutAnswer. A
 * choice goes through choose(), a take-back goes straight to the host's undo or redo, and on
 * either path a host error is moved into the answer.
 */
#include "app/screens/settings/layout_work.h"

#include "host/space/layout.h"
#include "host/turns/answer.h"

namespace zorv_mac::settings {

namespace {

namespace turns = zorv_host::turns;
namespace layout = zorv_host::space;

zorv_core::Result<void> choose(zorv_host::space::Space const& space, LayoutChoice choice) {
    layout::TurnAnswering const answering = turns::answer_turn;
    switch (choice) {
    case LayoutChoice::UseSpaceLayout: return layout::use_space_layout(space, answering);
    case LayoutChoice::UseOfficialLayout: return layout::use_official_layout(space, answering);
    case LayoutChoice::UseOwnLayoutForEveryone: return layout::use_own_layout_for_everyone(space, answering);
    }
    return {};
}

}

LayoutAnswer run_layout_work(zorv_host::space::Space const& space, LayoutWork const& work) {
    if (auto const* choice = std::get_if<LayoutChoice>(&work)) {
        if (auto chosen = choose(space, *choice); !chosen)
            return tl::make_unexpected(std::move(chosen).error());
        return std::optional<TakenBack>{};
    }
    // Only a redo passes back.only on; an undo is given just back.own.
    auto const& back = std::get<LayoutTakeBack>(work);
    auto outcome = back.redo ? turns::redo_layout(space, back.own, back.only) : turns::undo_layout(space, back.own);
    if (!outcome)
        return tl::make_unexpected(std::move(outcome).error());
    if (auto const* done = std::get_if<turns::take_back_outcome::Done>(&*outcome))
        return std::optional<TakenBack>{TakenBack{done->summary, done->commit}};
    // An outcome other than Done is not an error: it answers with an empty optional, as a finished
    // choice does.
    return std::optional<TakenBack>{};
}

}
