/*
 * Derives two views of functions.ts from its syntax alone. offered_functions reads the source's
 * own tree and lists the functions exported by name, with types cut out of the text as written.
 * offered asks the frontend for declarations, turns its findings into diagnostics, and then parses
 * the declarations again to wrap their result types. Offsets belong to the text they were read
 * from, so those of the source and those of the declarations must not be mixed.
 */
#include "check/offers.h"

#include "check/offers_messages.h"
#include "check/wording.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_check::offers {

namespace m = offers_messages;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;

namespace {

using zorv_core::white_space::trimmed;

// The text must be the one the tree was made from, since the node holds only byte offsets into it.
std::string_view span(Tree const& t, std::string_view text, NodeId id) {
    auto const& n = t.node(id);
    return text.substr(n.start, n.end - n.start);
}

bool has_modifier(Tree const& t, NodeId node, std::string_view kind) {
    for (auto mod : t.in(node, "modifiers"))
        if (t.is(mod, kind))
            return true;
    return false;
}

// The /** ... */ comment right before a statement, as one line of text.
std::optional<std::string> doc_before(std::string_view text, std::size_t start) {
    // Trimming allows blank lines between the comment and the statement; anything else in between
    // means there is no doc comment.
    auto before = trimmed(text.substr(0, start));
    if (!before.ends_with("*/"))
        return std::nullopt;
    auto close = before.size() - 2;
    auto open = before.rfind("/**", close);
    // In "/**/" the opening's second star is the closing's star: an empty block comment.
    if (open == std::string_view::npos || open + 3 > close)
        return std::nullopt;
    auto inside = before.substr(open + 3, close - (open + 3));
    if (inside.find("*/") != std::string_view::npos)
        return std::nullopt;
    std::string out;
    std::size_t at = 0;
    while (at <= inside.size()) {
        auto end = inside.find('\n', at);
        if (end == std::string_view::npos)
            end = inside.size();
        auto line = trimmed(inside.substr(at, end - at));
        // Drops the stars that begin a comment line: " * Adds a row." becomes "Adds a row.", and
        // the lines that are not empty are joined with single spaces.
        while (!line.empty() && line.front() == '*')
            line.remove_prefix(1);
        line = trimmed(line);
        if (!line.empty()) {
            if (!out.empty())
                out += ' ';
            out += line;
        }
        at = end + 1;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

OfferedFunction function_of(Tree const& t, std::string_view text, std::string name, NodeId function) {
    OfferedFunction f;
    f.name = std::move(name);
    std::size_t n = 0;
    for (auto p : t.in(function, "parameters")) {
        ++n;
        Parameter parameter;
        auto target = t.one(p, "name");
        // n counts every parameter from 1, so a destructuring pattern in second place is called
        // arg2 even when the first has a name.
        parameter.name = t.is(target, "Identifier") ? std::string(t.value(target)) : "arg" + std::to_string(n);
        if (auto type = t.one(p, "type"); type != no_node)
            parameter.type = typed(span(t, text, type));
        // A parameter with a default value may be left out of a call just like one marked `?`.
        parameter.optional = t.one(p, "questionToken") != no_node || t.one(p, "initializer") != no_node;
        f.parameters.push_back(std::move(parameter));
    }
    if (auto type = t.one(function, "type"); type != no_node)
        f.result = typed(span(t, text, type));
    return f;
}

}

std::optional<std::string> typed(std::string_view text) {
    std::string out;
    bool gap = false;
    // White space is only remembered in gap and written before the next character, so none is left
    // at the end. "{ a:\n  string }" becomes "{ a: string }".
    zorv_core::utf8::for_each_lossy(trimmed(text), [&](char32_t c, std::string_view bytes) {
        if (zorv_core::white_space::is_white(c)) {
            gap = true;
            return;
        }
        if (gap && !out.empty())
            out += ' ';
        gap = false;
        out += bytes;
    });
    if (out.empty())
        return std::nullopt;
    return out;
}

std::vector<OfferedFunction> offered_functions(syntax::Frontend& frontend, std::string_view text) {
    std::vector<OfferedFunction> out;
    auto tree = frontend.tree(text, false);
    if (!tree)
        return out;
    auto const& t = **tree;
    for (auto s : t.in(0, "statements")) {
        // Only functions exported by name are listed; a default export is passed over.
        if (!has_modifier(t, s, "ExportKeyword") || has_modifier(t, s, "DefaultKeyword"))
            continue;
        // Read once per statement, so in `export const a = ..., b = ...` both functions get the
        // same comment.
        auto doc = doc_before(text, t.node(s).start);
        if (t.is(s, "FunctionDeclaration")) {
            auto name = t.one(s, "name");
            if (name == no_node)
                continue;
            out.push_back(function_of(t, text, std::string(t.value(name)), s));
            out.back().doc = doc;
        } else if (t.is(s, "VariableStatement")) {
            for (auto d : t.in(t.one(s, "declarationList"), "declarations")) {
                auto name = t.one(d, "name");
                auto init = t.unwrapped(t.one(d, "initializer"));
                // A constant counts only when its value is written as a function; `export const
                // add = other` is not listed.
                if (!t.is(name, "Identifier") || !(t.is(init, "ArrowFunction") || t.is(init, "FunctionExpression")))
                    continue;
                out.push_back(function_of(t, text, std::string(t.value(name)), init));
                out.back().doc = doc;
            }
        }
    }
    return out;
}

Offered offered(syntax::Frontend& frontend, std::string_view app, std::string_view text) {
    Offered out;
    auto header = wording::filled(m::declarations_header, {{"app", app}}) + "\n";
    auto made = frontend.declarations(text);
    // Without declarations the result is still a text other code can use, the header alone.
    if (!made) {
        out.declarations = header;
        return out;
    }
    for (auto const& finding : made->problems) {
        auto message = finding.message;
        // Drops the message up to its first ": ", and the loop below removes each mention of the
        // flag, so that the rest reads on from spell_out_types.
        if (auto colon = message.find(": "); colon != std::string::npos)
            message = message.substr(colon + 2);
        for (auto at = message.find(m::isolated_flag); at != std::string::npos; at = message.find(m::isolated_flag))
            message.erase(at, m::isolated_flag.size());
        // The finding's offset refers to functions.ts, not to the declarations, so it is placed in
        // the original text.
        out.problems.push_back(Diagnostic::at("functions.ts", text, finding.start,
                                              wording::filled(m::spell_out_types, {{"text", message}})));
    }
    // Every exported function's written result becomes a Promise of it: a function
    // declared as such, or a constant of a function type (an arrow function), since
    // other apps call both through the same caller.
    std::string declarations = made->text;
    if (auto tree = frontend.tree(declarations, false)) {
        auto const& t = **tree;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> wraps;
        auto wrap = [&](NodeId type) {
            if (type == no_node)
                return;
            // A result already written as a Promise is left alone and does not become a Promise of
            // a Promise.
            bool promise = t.is(type, "TypeReference") && t.value(t.one(type, "typeName")) == "Promise";
            if (!promise)
                wraps.emplace_back(t.node(type).start, t.node(type).end);
        };
        for (auto s : t.in(0, "statements")) {
            if (!has_modifier(t, s, "ExportKeyword"))
                continue;
            if (t.is(s, "FunctionDeclaration"))
                wrap(t.one(s, "type"));
            else if (t.is(s, "VariableStatement"))
                for (auto d : t.in(t.one(s, "declarationList"), "declarations"))
                    if (auto type = t.one(d, "type"); t.is(type, "FunctionType"))
                        wrap(t.one(type, "type"));
        }
        // Goes from the last type to the first, and inserts each end before its start, so the
        // offsets still to be used stay right. In `export declare function f(): number;` the type
        // spans 29 to 35: ">" goes in at 35, then "Promise<" at 29.
        for (auto w = wraps.rbegin(); w != wraps.rend(); ++w) {
            declarations.insert(w->second, ">");
            declarations.insert(w->first, "Promise<");
        }
    }
    // The header is put in front last, because it would shift every offset used above.
    out.declarations = header + declarations;
    return out;
}

}
