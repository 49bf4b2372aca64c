// history: the bounded undo and redo list of a text field or an editor.
//
// Typing merges into the open step the way a person expects: a burst of letters is one
// step, a word typed after whitespace starts a new one, holding Backspace is one step,
// and `StepKind::Other` (cut, paste, picks, compositions) never merges. The owner closes
// the last step whenever the selection moves by anything but an edit.
// Invariants: at most `max_steps` steps; any new record empties the redo list; undone and
// redone steps are closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::field {

inline constexpr std::size_t max_steps = 200;

struct TextState {
    std::string text;
    std::size_t start = 0;  // selection, start <= end
    std::size_t end = 0;
    bool reversed = false;  // the caret is at start
    bool operator==(TextState const&) const = default;
};

enum class StepKind : std::uint8_t { Typing = 0, Backspace = 1, Delete = 2, Other = 3 };

struct Step {
    TextState before;
    TextState after;
    bool ends_in_space = false;  // the text this step last inserted ended in white space
    bool open = true;
    StepKind kind = StepKind::Other;
};

class History {
public:
    void record(TextState before, TextState after, StepKind kind, std::string_view inserted);
    std::optional<TextState> undo();
    std::optional<TextState> redo();
    void clear();
    // Later edits start a new step.
    void close_last();

    std::vector<Step> const& steps() const { return m_steps; }
    std::vector<Step> const& undone() const { return m_redo; }

private:
    bool continues(TextState const& before, StepKind kind, bool starts_with_letter) const;
    std::vector<Step> m_steps;  // oldest first
    std::vector<Step> m_redo;   // the most recently undone last
};

}
