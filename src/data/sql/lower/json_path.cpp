// JSON paths, which the dialect takes only as literal text, in one canonical spelling.
#include "data/sql/lower/lowering.h"

namespace zorv_data::sql::lower {
namespace {

constexpr char const* write_a_path = "Write a JSON path in the SQL text, like '$.title', '$.tags[0]' or '$.size.width'.";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "[" digits "]" at `at`, spaces allowed inside; `at` moves past it.
std::optional<std::uint64_t> index_step(std::string_view text, std::size_t& at) {
    // The index runs to the first "]" after the bracket, so text that opens an index and never
    // closes it gives nothing and `at` stays where it was.
    auto const close = text.find(']', at);
    if (close == std::string_view::npos)
        return std::nullopt;
    // For "$[ 12 ]" with `at` on 1, the bracket closes at 6, the inner text is " 12 ", the two
    // loops trim it to "12", and `at` moves on to 7.
    auto inner = text.substr(at + 1, close - at - 1);
    while (!inner.empty() && is_space(inner.front()))
        inner.remove_prefix(1);
    while (!inner.empty() && is_space(inner.back()))
        inner.remove_suffix(1);
    at = close + 1;
    // Empty brackets, a minus sign and an expression all fail here, because whole_number takes
    // digits with at most one leading "+"; "[+1]" reads as 1.
    return whole_number(inner);
}

// A quoted key runs to the next double quote with no escapes, so it may hold dots and brackets but
// no double quote. An unquoted key runs to the next "." or "[", or to the end of the text.
std::optional<std::string> key_step(std::string_view text, std::size_t& at) {
    ++at;  // the "."
    if (at < text.size() && text[at] == '"') {
        auto const close = text.find('"', at + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        auto key = std::string(text.substr(at + 1, close - at - 1));
        at = close + 1;
        return key;
    }
    // npos is the largest size_t, so the smaller of the two results is whichever separator comes
    // first, and npos only when neither is there.
    auto const end = std::min(text.find('.', at), text.find('[', at));
    auto key = std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? text.size() : end;
    // Refuses a dot with no key after it, as in "$." or "$..a".
    if (key.empty())
        return std::nullopt;
    return key;
}

// A number literal, alone or after a "+", which reads as an index; a minus sign makes
// no index.
ast::Expr const* index_literal(ast::Expr const& e) {
    if (e.kind == ast::ExprKind::Number)
        return &e;
    if (e.kind == ast::ExprKind::Unary && e.text == "+" && e.args.size() == 1 && e.args[0].kind == ast::ExprKind::Number)
        return &e.args[0];
    return nullptr;
}

// Only ASCII letters, digits and underscores may stand in the canonical path without quotes.
bool plain_key(std::string const& key) {
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}

namespace functions {

std::optional<std::vector<PathStep>> parse_json_path(std::string_view text) {
    if (text.empty() || text.front() != '$')
        return std::nullopt;
    std::vector<PathStep> steps;
    std::size_t at = 1;
    // Both step readers move `at` past what they read when they succeed, so the loop advances with
    // each step and any other character between steps refuses the path.
    while (at < text.size()) {
        if (text[at] == '[') {
            auto n = index_step(text, at);
            if (!n)
                return std::nullopt;
            steps.emplace_back().step.emplace<std::uint64_t>(*n);
        } else if (text[at] == '.') {
            auto key = key_step(text, at);
            if (!key)
                return std::nullopt;
            steps.emplace_back().step.emplace<std::string>(std::move(*key));
        } else {
            return std::nullopt;
        }
    }
    return steps;
}

}

std::optional<std::string> Lowering::json_path(ast::Expr const& e) {
    std::optional<std::vector<functions::PathStep>> steps;
    if (e.kind == ast::ExprKind::String && !e.text.empty() && e.text.front() == '$') {
        steps = functions::parse_json_path(e.text);
    } else if (e.kind == ast::ExprKind::String) {
        // Text that doesn't start with "$" is one key taken whole: 'a.b' names the key "a.b" and
        // not b inside a.
        steps.emplace().emplace_back().step.emplace<std::string>(e.text);
    } else if (auto const* number = index_literal(e)) {
        // A number that isn't whole, such as 1.5, leaves `steps` unset and so ends in the report
        // below.
        if (auto n = whole_number(number->text))
            steps.emplace().emplace_back().step.emplace<std::uint64_t>(*n);
    }
    if (!steps) {
        problem(e.at, write_a_path);
        return std::nullopt;
    }
    std::string canonical = "$";
    // Different spellings of one path come out the same: both $."tags"[ 0 ] and $.tags[0] become
    // $.tags[0].
    for (auto const& step : *steps) {
        if (auto const* n = std::get_if<std::uint64_t>(&step.step)) {
            canonical += "[" + std::to_string(*n) + "]";
            continue;
        }
        auto const& key = std::get<std::string>(step.step);
        if (key.find('"') != std::string::npos) {
            problem(e.at, "A JSON key with a double quote in it can't be read in SQL; read the whole value in the "
                          "app's code.");
            return std::nullopt;
        }
        canonical += plain_key(key) ? "." + key : ".\"" + key + "\"";
    }
    return canonical;
}

}
