// history: the bounded undo and redo list of a text field or an editor.
//
// Typing merges into the open step the way a person expects: a burst of letters is one
// step, a word typed after whitespace starts a new one, holding Backspace is one step,
// and `StepKind::Other` (cut, paste, picks, compositions) never merges. The owner closes
// the last step whenever the selection moves by anything but an edit.
// Invariants: at most `max_steps` steps; any new record empties the redo list; undone and
// redone steps are closed; each step's replacement applies to the text as the steps after
// it leave it.
#pragma once

#include "ui/field/field_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::field {

inline constexpr std::size_t max_steps = 200;

struct TextState {
    FieldText text;  // shared with the field that took it
    std::size_t start = 0;  // selection, start <= end
    std::size_t end = 0;
    bool reversed = false;  // the caret is at start
    bool operator==(TextState const&) const = default;
};

struct Selection {
    std::size_t start = 0;
    std::size_t end = 0;
    bool reversed = false;
    bool operator==(Selection const&) const = default;
};

// One change of a text: at byte `at`, `removed` was replaced by `inserted`. Steps keep
// only these, so the history of a long text costs what was typed, not copies of it.
struct Replacement {
    std::size_t at = 0;
    std::string removed;
    std::string inserted;
    bool operator==(Replacement const&) const = default;
};

// The replacement that turns `before` into `after`: their common beginning and ending
// left out.
Replacement replacement_between(std::string_view before, std::string_view after);
// The same for two texts that share pieces (one made from the other): the pieces they
// share are not read.
Replacement shared_replacement(FieldText const& before, FieldText const& after);

enum class StepKind : std::uint8_t { Typing = 0, Backspace = 1, Delete = 2, Other = 3 };

struct Step {
    Replacement change;
    Selection before;
    Selection after;
    bool ends_in_space = false;  // the text this step last inserted ended in white space
    bool open = true;
    StepKind kind = StepKind::Other;
};

// What undo or redo does to the text: replace `length` bytes at `at` with `text`, then
// select `selection`.
struct Undoing {
    std::size_t at = 0;
    std::size_t length = 0;
    std::string text;
    Selection selection;
    bool operator==(Undoing const&) const = default;
};

class History {
public:
    void record(Replacement change, Selection before, Selection after, StepKind kind);
    std::optional<Undoing> undo();
    std::optional<Undoing> redo();
    void clear();
    // Later edits start a new step.
    void close_last();
    // The text was changed from outside (another member, the app): steps after the change
    // keep their place, steps it overlaps are dropped with all older ones, and nothing can
    // be redone. `change` is in the current text's bytes.
    void changed_outside(Replacement const& change);

    std::vector<Step> const& steps() const { return m_steps; }
    std::vector<Step> const& undone() const { return m_redo; }

private:
    bool continues(Replacement const& change, Selection const& before, StepKind kind, bool starts_with_letter) const;
    std::vector<Step> m_steps;  // oldest first
    std::vector<Step> m_redo;   // the most recently undone last
};

}
