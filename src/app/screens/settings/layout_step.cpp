/*
 * Works out the next LayoutStep the Appearance page shows for a change to a space's layout.
 * undoing and redoing give the step while the work runs; chosen, undone and redone turn its
 * LayoutAnswer into the step that follows. The functions keep no state, so the caller stores each
 * result and passes it to the next.
 */
#include "app/screens/settings/layout_step.h"

#include <utility>

namespace zorv_mac::settings::layout_step {

using State = LayoutStep::State;

std::optional<LayoutStep> undoing(std::optional<LayoutStep> const& step) {
    if (!step)
        return std::nullopt;
    // Drops the old note but carries the undone commit along.
    return LayoutStep{step->space, State::Undoing, std::nullopt, step->own, step->undone};
}

std::optional<LayoutStep> redoing(std::optional<LayoutStep> const& step) {
    // Only a finished undo can be redone; a step in another state gives none.
    if (!step || step->state != State::Undone)
        return std::nullopt;
    return LayoutStep{step->space, State::Redoing, step->note, step->own, step->undone};
}

std::string failure_note(zorv_core::Error const& error) {
    auto note = error.to_string();
    // "Disk full" becomes "Disk full.", and an empty error text a lone full stop.
    if (note.empty() || note.back() != '.')
        note += '.';
    return note;
}

namespace {

LayoutStep failed(std::string space, bool own, std::string note) {
    return LayoutStep{std::move(space), State::Noted, std::move(note), own, std::nullopt};
}

}

LayoutStep chosen(std::string space, bool own, LayoutAnswer const& answer) {
    if (!answer)
        return failed(std::move(space), own, failure_note(answer.error()));
    return LayoutStep{std::move(space), State::Changed, std::nullopt, own, std::nullopt};
}

LayoutStep undone(std::string space, bool own, LayoutAnswer const& answer) {
    if (!answer)
        return failed(std::move(space), own, failure_note(answer.error()));
    // The answer has two layers: an error failed, while success holding none found nothing to take
    // back.
    if (!*answer)
        return failed(std::move(space), own, "There is no change to the layout to undo.");
    // The escapes are curly quotes in UTF-8. The commit is kept to tell this undo from others.
    return LayoutStep{std::move(space), State::Undone, "Undid \xE2\x80\x9C" + (*answer)->summary + "\xE2\x80\x9D.", own,
                      (*answer)->commit};
}

LayoutStep redone(std::string space, bool own, LayoutAnswer const& answer) {
    if (!answer)
        return failed(std::move(space), own, failure_note(answer.error()));
    if (!*answer)
        return failed(std::move(space), own, "It changed again since, so this can't come back.");
    return LayoutStep{std::move(space), State::Changed, std::nullopt, own, std::nullopt};
}

}
