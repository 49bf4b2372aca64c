// suggest: suggestion lists that trigger texts open in a text field or an editor.
//
// Typing a list's trigger at a line start or after white space opens a menu; the text
// typed after the trigger (at most 40 characters, no line break) narrows its entries,
// compared folded: full-width ASCII forms narrowed, then lower-cased. The functions here
// are pure; the field's own suggestion operations are members of TextField.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::field {

inline constexpr std::size_t max_matches = 8;
inline constexpr std::size_t max_typed = 40;  // characters after the trigger

struct Suggestion {
    std::optional<std::string> text;  // inserted when picked; none: the trigger and the label
    std::string label;
    std::string value;
    std::optional<std::string> detail;
    std::optional<std::string> icon;  // an icon name
    bool operator==(Suggestion const&) const = default;
};

struct SuggestionList {
    std::string trigger;
    std::vector<Suggestion> entries;
    bool operator==(SuggestionList const&) const = default;
    // A usable trigger is not empty and holds no white space.
    static bool opens(SuggestionList const& list);
};

// The open menu of a field.
struct Suggesting {
    std::string query;                // the typed text the matches were computed for
    std::vector<std::size_t> matches;  // entry indices, best first
    std::size_t list = 0;
    std::size_t anchor_start = 0;  // where the trigger stands
    std::size_t anchor_end = 0;
    std::size_t highlight = 0;  // a position in matches
    bool operator==(Suggesting const&) const = default;
};

struct Picked {
    std::string trigger;
    std::string value;
    std::string label;
    bool operator==(Picked const&) const = default;
};

struct Opened {
    std::size_t list = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(Opened const&) const = default;
};

char32_t narrow(char32_t c);
std::string folded(std::string_view text);
// The trigger that the text inserted from `since` completed before the caret, if any.
std::optional<Opened> opened_by(std::string_view text, std::size_t since, std::size_t caret,
                                std::vector<SuggestionList> const& lists);
std::optional<std::string> typed_after(std::string_view text, SuggestionList const& list, std::size_t start,
                                       std::size_t end, std::size_t caret);
std::vector<std::size_t> matching(SuggestionList const& list, std::string_view typed);

}
