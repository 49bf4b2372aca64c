#include "data/sql/source.h"

#include "core/utf8.h"

#include <algorithm>
#include <array>

namespace zorv_data::sql {
namespace {

std::string without_full_stops(std::string text) {
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

constexpr std::array clause_words = {"EXCEPT", "FROM", "GROUP", "HAVING", "INTERSECT", "LIMIT",
                                     "ORDER",  "UNION", "WHERE", "WINDOW"};

bool ends_item(Token const& t) {
    if (t.kind == TokenKind::End || t.is_op(",") || t.is_op(")") || t.is_op(";"))
        return true;
    return t.kind == TokenKind::Word &&
           std::find(clause_words.begin(), clause_words.end(), t.value) != clause_words.end();
}

}

zorv_core::Result<Source, Problem> Source::read(std::string_view text) {
    Source s;
    s.text = text;
    s.line_starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            s.line_starts.push_back(i + 1);
    auto tokens = tokenize(text);
    if (!tokens)
        return zorv_core::make_unexpected(
            Problem{s.offset(tokens.error().line, tokens.error().column),
                    "The SQL could not be read: " + without_full_stops(tokens.error().message) + "."});
    s.items = std::move(*tokens);
    for (auto const& t : s.items) {
        if (t.kind != TokenKind::Param)
            continue;
        if (t.text == "?")
            s.params.push_back(t.start);
        else
            s.problems.push_back({t.start, t.text + " is not a place for a value: write values as ${…} in sql`…`, "
                                                    "which binds them in order."});
    }
    return s;
}

std::optional<std::size_t> Source::offset(std::uint32_t line, std::uint32_t column) const {
    if (line == 0 || column == 0 || line > line_starts.size())
        return std::nullopt;
    auto at = line_starts[line - 1];
    if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        return std::nullopt;
    for (std::uint32_t step = 1; step < column; ++step) {
        if (at >= text.size())
            return text.size();
        auto decoded = zorv_core::utf8::decode(text, at);
        at += decoded ? decoded->length : 1;
    }
    return std::min(at, text.size());
}

std::optional<std::size_t> Source::param_at(std::size_t offset) const {
    auto found = std::find(params.begin(), params.end(), offset);
    if (found == params.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - params.begin()) + 1;
}

std::optional<std::string> Source::item_text(std::size_t offset) const {
    auto first = std::find_if(items.begin(), items.end(), [&](auto const& t) { return t.start >= offset; });
    if (first == items.end() || ends_item(*first))
        return std::nullopt;
    int depth = first->is_op("(") ? 1 : 0;
    auto last = first;
    for (auto it = first + 1; it != items.end(); ++it) {
        if (it->kind == TokenKind::End)
            break;
        // within group (…) belongs to the call before it, not to a group by clause
        bool const within_group = it->is("GROUP") && last->is("WITHIN");
        if (depth == 0 && ends_item(*it) && !within_group)
            break;
        if (it->is_op(")")) {
            if (depth == 0)
                break;
            --depth;
        } else if (it->is_op("(")) {
            ++depth;
        }
        last = it;
    }
    return std::string(text.substr(first->start, last->end - first->start));
}

}
