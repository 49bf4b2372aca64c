/*
 * Builds the transform requests for esbuild and turns its JSON answers into a module with
 * mappings, a refusal or a list of names. compiled_of runs the main path: it looks for an error,
 * reads the code's tokens, puts arrow function bodies on lines of their own, then decodes and
 * corrects the mappings. Tokens, break offsets and decoded mappings all describe the code as the
 * compiler wrote it, so the export keywords and elements are handled before the mappings are
 * shifted and the broken text takes its place. Nothing is kept between calls.
 */
#include "runtime/compile/esbuild_answer.h"

#include "core/json/read.h"
#include "runtime/compile/text_positions.h"
#include "runtime/compile/module_entries.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace zorv_runtime::compile {

namespace json = zorv_core::json;

namespace {

std::string loader_of(std::string const& path) {
    auto extension = extension_of(path);
    // Every extension but ts and tsx takes the JSX loader, so a plain .js or .mjs file may hold
    // JSX too.
    return extension == "ts" ? "ts" : extension == "tsx" ? "tsx" : "jsx";
}

std::vector<std::string> common_flags(std::string const& path) {
    return {"--loader=" + loader_of(path), "--sourcefile=" + path, "--charset=utf8", "--log-level=silent", "--color=false"};
}

// The pointer leads into `value`, which must outlive it. Null stands alike for a value that is no
// object, a missing member and one that is no text.
std::string const* text_at(json::Value const& value, std::string_view key) {
    auto const* object = value.object();
    auto const* member = object ? object->find(key) : nullptr;
    return member ? member->string() : nullptr;
}

std::int64_t number_at(json::Object const& object, std::string_view key) {
    auto const* member = object.find(key);
    if (!member)
        return 0;
    // Only the unsigned form is read. Anything else counts as 0, which offset_of takes as the
    // start of the text for a line and the start of the line for a column.
    if (auto const* u = std::get_if<std::uint64_t>(&member->data))
        return static_cast<std::int64_t>(*u);
    return 0;
}

json::Object const* first_error(json::Value const& answer) {
    auto const* object = answer.object();
    auto const* errors = object ? object->find("errors") : nullptr;
    auto const* list = errors ? errors->array() : nullptr;
    if (!list || list->empty())
        return nullptr;
    // Only the first error is reported; null also comes back when that entry is no object.
    return (*list)[0].object();
}

// The byte offset of a line (from 1) and byte column (from 0), counting lines as the
// compiler does: after a line feed, a carriage return, both, or U+2028 and U+2029.
std::size_t offset_of(std::string_view source, std::int64_t line, std::int64_t column) {
    std::size_t at = 0;
    for (std::int64_t l = 1; l < line && at < source.size(); ++at) {
        char c = source[at];
        if (c == '\n' || (c == '\r' && (at + 1 >= source.size() || source[at + 1] != '\n'))) {
            ++l;
        } else if (source.compare(at, 3, "\u2028") == 0 || source.compare(at, 3, "\u2029") == 0) {
            // These separators take three bytes in UTF-8: two are skipped here and the third by
            // the loop's own step.
            at += 2;
            ++l;
        }
    }
    // A place beyond the text becomes its end, which position_at can still turn into a line and
    // column.
    return std::min(source.size(), at + static_cast<std::size_t>(std::max<std::int64_t>(0, column)));
}

CompileError refusal_of(std::string const& path, std::string const& source, json::Object const& error) {
    auto const* text = error.find("text");
    std::string message = text && text->string() ? *text->string() : std::string("the compiler refused the file");
    std::size_t offset = 0;
    if (auto const* location = error.find("location"); location && location->object())
        offset = offset_of(source, number_at(*location->object(), "line"), number_at(*location->object(), "column"));
    if (message.starts_with("Top-level await"))
        message = top_level_await_refusal;
    // The place is counted anew from the byte offset, since the compiler's columns are bytes from
    // 0. After a two-byte letter such as "é", byte column 2 becomes column 2 counted from 1.
    auto at = position_at(source, offset);
    return CompileError{path, diagnostic_message(message, {}), at.line, at.column};
}

bool is_word_part(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 belong to characters outside ASCII and count as word parts, so a keyword's
    // letters at the end of a longer non-ASCII name are not taken for the keyword.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || u >= 0x80;
}

// The offset where `word` ends just before `end` in a text, white space between skipped;
// nothing when another word is there.
std::optional<std::size_t> word_before(std::string_view text, std::size_t end, std::string_view word) {
    // Only white space is stepped over. A comment between the words ends the search with nothing.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    if (end < word.size() || text.substr(end - word.size(), word.size()) != word)
        return std::nullopt;
    std::size_t start = end - word.size();
    // A word that merely ends the same way is refused: "myexport" does not hold the word "export".
    if (start > 0 && is_word_part(text[start - 1]))
        return std::nullopt;
    return start;
}

}

namespace {

// For each exporting statement, takes the first mapping at or after the keyword on its generated
// line, goes to the source place it names, and steps back from there to the source's own `export`.
// The keyword is then mapped to that place. Statements whose keyword cannot be found this way keep
// the mappings they had.
void map_export_keywords(Compiled& compiled, std::vector<Token> const& tokens, std::string_view source,
                         TextPositions const& positions) {
    TextPositions source_positions(source);
    std::vector<Mapping> added;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // An `export` counts only as the first token or after ";" or "}", so a property of that
        // name, as in `a.export`, is passed over.
        if (!tokens[i].is_name("export") || (i > 0 && !tokens[i - 1].is(";") && !tokens[i - 1].is("}")))
            continue;
        auto place = positions.at(tokens[i].start);
        // The binary search needs the mappings sorted by generated place, as decode_mappings
        // leaves them.
        auto next = std::lower_bound(compiled.mappings.begin(), compiled.mappings.end(), std::tie(place.line, place.column),
                                     [](Mapping const& m, auto const& want) { return std::tie(m.generated_line, m.generated_column) < want; });
        if (next == compiled.mappings.end() || next->generated_line != place.line)
            continue;
        // Source places count from 1 and are lowered by one below, so a 0 would wrap; a line the
        // source does not have would index past its lines.
        if (next->source_line == 0 || next->source_line > source_positions.lines() || next->source_column == 0)
            continue;
        auto line_start = source_positions.line_start(next->source_line - 1);
        // The mapping's column is in UTF-16 units and must become bytes before it can be added to
        // the line's start.
        auto offset = line_start + byte_offset_of_utf16(source.substr(line_start), next->source_column - 1);
        auto before = word_before(source, offset, "export");
        // In "export default function" the mapping may point at `function`, offset 15. The word
        // before it is `default` at 7, and the one before that `export` at 0.
        if (!before)
            if (auto after_default = word_before(source, offset, "default"))
                before = word_before(source, *after_default, "export");
        if (!before)
            continue;
        auto at = source_positions.position(*before);
        // A mapping already on the keyword is changed in place, which leaves its generated place
        // and so the sort order alone. Otherwise a new one is collected apart, so that
        // `compiled.mappings` does not grow while it is searched.
        if (next->generated_column == place.column) {
            next->source_line = at.line;  // the compiler maps the keyword to the declaration
            next->source_column = at.column;
        } else {
            added.push_back(Mapping{place.line, place.column, at.line, at.column});
        }
    }
    if (added.empty())
        return;
    std::vector<Mapping> merged;
    merged.reserve(compiled.mappings.size() + added.size());
    auto by_generated = [](Mapping const& a, Mapping const& b) {
        return std::tie(a.generated_line, a.generated_column) < std::tie(b.generated_line, b.generated_column);
    };
    // Merging needs both lists sorted. The added ones are, as long as the tokens come in text
    // order.
    std::merge(added.begin(), added.end(), compiled.mappings.begin(), compiled.mappings.end(), std::back_inserter(merged), by_generated);
    compiled.mappings = std::move(merged);
}

// The byte offsets where arrow functions' expression bodies start, their annotations included.
std::vector<std::size_t> body_starts(std::string_view code, std::vector<Token> const& tokens) {
    std::vector<std::size_t> breaks;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // A "{" after the arrow opens a block body, which is left where it is; an object literal
        // as a body starts with "(" instead.
        if (!tokens[i].is("=>") || tokens[i + 1].is("{"))
            continue;
        std::size_t at = tokens[i].end;
        // Stops at the first character that is no space, which may be a comment ahead of the next
        // token, so the comment moves to the new line with the body. JavaScript allows a line
        // break after the arrow, though not before it.
        while (at < tokens[i + 1].start && code[at] == ' ')
            ++at;
        breaks.push_back(at);
    }
    return breaks;
}

// The offsets refer to the unbroken code and must rise. "a => b" with a break at 5 becomes "a =>
// \nb".
std::string with_breaks(std::string_view code, std::vector<std::size_t> const& breaks) {
    std::string out;
    out.reserve(code.size() + breaks.size());
    std::size_t from = 0;
    for (auto offset : breaks) {
        out.append(code, from, offset - from);
        out += '\n';
        from = offset;
    }
    out.append(code, from);
    return out;
}

// Moves the mappings of a code with the breaks made at `places` (in order): a mapping moves
// down by the breaks before it; on a line that was broken, its column then counts from the
// last break before it on that line.
void shift_past_breaks(std::vector<Mapping>& mappings, std::vector<TextPlace> const& places) {
    std::size_t next = 0;  // the first break not before the mapping
    std::uint32_t shift = 0;  // breaks on earlier lines
    std::uint32_t line = 0;
    for (auto& m : mappings) {
        // `line`, `next` and `shift` only move forward, so the mappings must be sorted by
        // generated line.
        while (line < m.generated_line) {
            while (next < places.size() && places[next].line == line) {
                ++next;
                ++shift;
            }
            ++line;
        }
        std::size_t first_on_line = next;
        std::size_t last = next;
        // In "a => b => c" the breaks are at columns 5 and 10. A mapping at column 7 has passed
        // one and moves to column 2, one line down; one at column 10 has passed both and moves to
        // column 0, two lines down.
        while (last < places.size() && places[last].line == m.generated_line && places[last].column <= m.generated_column)
            ++last;
        std::uint32_t on_line = static_cast<std::uint32_t>(last - first_on_line);
        if (on_line > 0)
            m.generated_column -= places[last - 1].column;
        // The line changes last, because the loops above compare it with the breaks' lines in the
        // unbroken code.
        m.generated_line += shift + on_line;
    }
}

std::vector<TextPlace> places_of(TextPositions const& positions, std::vector<std::size_t> const& offsets) {
    std::vector<TextPlace> places;
    places.reserve(offsets.size());
    for (auto offset : offsets)
        places.push_back(positions.at(offset));
    return places;
}

// Finds elements written with a plain tag name, such as <div>. JSX turns a lower-case tag into a
// string, so `jsx("div", ...)` is refused, while `jsx(Box, ...)` has a name as its first argument
// and passes.
std::optional<CompileError> non_kit_element(std::string const& path, Compiled const& compiled, std::vector<Token> const& tokens,
                                            TextPositions const& positions) {
    // The calls are matched by the import's local name, so a renamed import is found as well.
    auto entries = module_entries(tokens);
    std::vector<std::string> callees;
    for (auto const& i : entries.imports)
        if ((i.specifier == "zorv/jsx-runtime" && (i.name == "jsx" || i.name == "jsxs")) ||
            (i.specifier == "zorv" && i.name == "createElement"))
            callees.push_back(i.local);
    if (callees.empty())
        return std::nullopt;
    std::optional<std::pair<Position, std::string>> first;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        auto const& t = tokens[i];
        if (t.kind != TokenKind::Name || std::find(callees.begin(), callees.end(), t.text) == callees.end())
            continue;
        // A member call such as `x.jsx("a")` belongs to another object and is not an element.
        if ((i > 0 && (tokens[i - 1].is(".") || tokens[i - 1].is("?."))) || !tokens[i + 1].is("(") ||
            tokens[i + 2].kind != TokenKind::String)
            continue;
        auto at = source_of(compiled.mappings, positions.at(t.start));
        // A call without a source place is passed over, since the refusal could not point at it.
        if (!at)
            continue;
        // The element that comes first in the source is reported, whatever the order in the
        // generated code.
        if (!first || std::tie(at->line, at->column) < std::tie(first->first.line, first->first.column))
            first.emplace(*at, tokens[i + 2].text);
    }
    if (!first)
        return std::nullopt;
    return CompileError{path,
                        fmt::format("<{}> is not a kit component: import Box, Text or another component from \"zorv\"", first->second),
                        first->first.line, first->first.column};
}

}

// For callers without a TextPositions at hand. The tokens must be those of compiled.code as it
// stands.
void map_export_keywords(Compiled& compiled, std::vector<Token> const& tokens, std::string_view source) {
    map_export_keywords(compiled, tokens, source, TextPositions(compiled.code));
}

esbuild::Transform module_transform(std::string const& path, std::string const& source) {
    auto flags = common_flags(path);
    // The automatic JSX form imports from "zorv/jsx-runtime", the very specifier non_kit_element
    // looks for, so the two must change together. An external source map comes back as the
    // answer's "map" and leaves the code without a map comment.
    flags.insert(flags.end(), {"--target=es2020", "--jsx=automatic", "--jsx-import-source=zorv", "--sourcemap=external",
                               "--sources-content=false",
                               // The engine refuses these as it reads the module: left as written, the
                               // file is refused at its source rather than failing when it runs.
                               "--supported:regexp-match-indices=true", "--supported:regexp-set-notation=true",
                               // Class fields are assigned in the constructor, as TypeScript gives them
                               // for ES2020.
                               R"(--tsconfig-raw={"compilerOptions":{"useDefineForClassFields":false}})"});
    return {std::move(flags), source};
}

esbuild::Transform names_transform(std::string const& path, std::string const& source) {
    auto flags = common_flags(path);
    // Verbatim module syntax keeps imports that the file never uses, which would otherwise be
    // dropped from TypeScript. The classic JSX transform adds no import of its own, so the names
    // found are those the source wrote.
    flags.insert(flags.end(), {"--target=esnext", "--jsx=transform",
                               R"(--tsconfig-raw={"compilerOptions":{"verbatimModuleSyntax":true}})"});
    return {std::move(flags), source};
}

zorv_core::Result<Compiled, CompileError> compiled_of(std::string const& path, std::string const& source,
                                                      json::Value const& answer,
                                                      std::function<void(std::string const&)> const& code_ready) {
    if (auto const* error = first_error(answer))
        return tl::make_unexpected(refusal_of(path, source, *error));
    auto const* code = text_at(answer, "code");
    auto const* map = text_at(answer, "map");
    auto no_code = [&] {
        return tl::make_unexpected(CompileError{path, fmt::format("tallowin could not compile {}: the compiler gave no code", path), 1, 1});
    };
    if (!code || !map)
        return no_code();
    // The module's final text first, so that whoever waits for it can start on it while
    // its mappings are read and moved.
    auto tokens = js_tokens(*code);
    auto breaks = body_starts(*code, tokens);
    std::string final_code = breaks.empty() ? *code : with_breaks(*code, breaks);
    // The call comes before the later checks, so text handed over here may still be followed by a
    // refusal; the receiver must wait for the result before it treats the module as good.
    if (code_ready)
        code_ready(final_code);
    // Declared out here because `mappings` points into the parsed document, which must live until
    // it is decoded.
    std::optional<json::Value> parsed;
    if (auto read = json::parse(*map))
        parsed = std::move(*read);
    auto const* mappings = parsed ? text_at(*parsed, "mappings") : nullptr;
    auto decoded = mappings ? decode_mappings(*mappings) : std::nullopt;
    if (!decoded)
        return no_code();
    Compiled compiled{*code, std::move(*decoded)};
    TextPositions positions(compiled.code);
    map_export_keywords(compiled, tokens, source, positions);
    if (auto refused = non_kit_element(path, compiled, tokens, positions))
        return tl::make_unexpected(std::move(*refused));
    // The places come from offsets into the unbroken code, so they are worked out before the
    // broken text replaces it.
    shift_past_breaks(compiled.mappings, places_of(positions, breaks));
    compiled.code = std::move(final_code);
    return compiled;
}

std::optional<SourceNames> names_of(json::Value const& answer) {
    // An answer with an error gives no names at all, which differs from a source with empty lists.
    if (first_error(answer))
        return std::nullopt;
    auto const* code = text_at(answer, "code");
    if (!code)
        return std::nullopt;
    return source_names_of(*code);
}

// Does to a finished module what compiled_of does on its way. It is meant to run once on a code: a
// break already made is not recognised, and a second pass would add an empty line before each
// body.
Compiled bodies_on_lines(Compiled compiled, std::vector<Token> const& tokens) {
    auto breaks = body_starts(compiled.code, tokens);
    if (breaks.empty())
        return compiled;
    // Mappings first, then the code: once the breaks are in, the offsets no longer fit the text.
    shift_past_breaks(compiled.mappings, places_of(TextPositions(compiled.code), breaks));
    compiled.code = with_breaks(compiled.code, breaks);
    return compiled;
}

// The module must not have its breaks yet unless the tokens were read from the broken text, since
// tokens, code and mappings have to agree.
std::optional<CompileError> non_kit_element(std::string const& path, Compiled const& compiled, std::vector<Token> const& tokens) {
    return non_kit_element(path, compiled, tokens, TextPositions(compiled.code));
}

}
