// rules: the rule set of each language the general scan knows. Private to highlight.
#pragma once

#include <span>
#include <string_view>

namespace zorv_ui::editor::highlight {

struct Rules {
    std::span<std::string_view const> line_comments;
    bool block_comments = false;
    std::span<std::string_view const> strings;     // tried in order
    std::span<std::string_view const> multi_line;  // openers whose strings may run over line ends
    std::span<std::string_view const> keywords;
    std::span<std::string_view const> literals;
    bool dollar_variables = false;
    bool keys = false;
    bool ignore_case = false;
};

// The rules of a lowered, trimmed language name, or null (markup, Markdown and unknown names).
Rules const* rules_of(std::string_view name);

}
