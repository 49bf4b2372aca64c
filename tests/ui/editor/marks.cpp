/*
 * Converts between marked test text and plain text with byte offsets: `unmark` drops the marks and
 * records where they stood, and `mark` puts them back into an edit's result.
 */
#include "marks.h"

namespace editor_test {

namespace {
constexpr std::string_view caret = "‸";
constexpr std::string_view open = "⟦";
constexpr std::string_view close = "⟧";
}

Marked unmark(std::string_view s) {
    Marked m;
    bool has_end = false;
    for (std::size_t i = 0; i < s.size();) {
        auto rest = s.substr(i);
        if (rest.starts_with(caret)) {
            m.start = m.end = m.text.size();
            has_end = true;
            i += caret.size();
        } else if (rest.starts_with(open)) {
            m.start = m.text.size();
            i += open.size();
        } else if (rest.starts_with(close)) {
            m.end = m.text.size();
            has_end = true;
            i += close.size();
        } else {
            m.text += s[i++];
        }
    }
    // Text without a caret or closing mark gets a caret at its end.
    if (!has_end)
        m.start = m.end = m.text.size();
    return m;
}

std::string mark(zorv_ui::editor::edits::Edited const& e) {
    std::string out = e.text;
    if (e.start == e.end) {
        out.insert(std::min(e.start, out.size()), caret);
        return out;
    }
    // The later mark goes in first; inserting the opening one would shift the end offset.
    out.insert(std::min(e.end, out.size()), close);
    out.insert(std::min(e.start, out.size()), open);
    return out;
}

}
