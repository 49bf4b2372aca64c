/*
 * Finds a module's import and export statements by walking its tokens once, and reshapes what it
 * finds into links or into lists of names. The reader follows bracket depth and looks for a
 * statement at depth zero; a statement's method then moves the shared cursor over the part it
 * understands and hands back to the main loop, which goes on counting brackets from there. Both
 * functions at the end tokenize the code, run the reader and rearrange its entries: one adds text
 * positions, the other groups names by specifier.
 */
#include "runtime/compile/module_entries.h"

#include "runtime/compile/text_positions.h"

#include <algorithm>
#include <map>

namespace zorv_runtime::compile {

namespace {

class Reader {
public:
    explicit Reader(std::vector<Token> const& tokens) : m_tokens(tokens) {}

    ModuleEntries run() {
        int depth = 0;
        while (m_at < m_tokens.size()) {
            auto const& token = m_tokens[m_at];
            // The token before must be able to end a statement, so a property such as a.export,
            // which follows a ".", is not taken for one.
            bool statement_start = depth == 0 && (m_at == 0 || starts_after(m_tokens[m_at - 1]));
            // import( and import. begin expressions, a dynamic import or import.meta, and have no
            // entries to read.
            if (statement_start && token.is_name("import") && !next_is("(") && !next_is(".")) {
                ++m_at;
                import_statement();
                continue;
            }
            if (statement_start && token.is_name("export")) {
                ++m_at;
                export_statement();
                continue;
            }
            depth += bracket(token);
            ++m_at;
        }
        return std::move(m_out);
    }

private:
    static bool starts_after(Token const& before) { return before.is(";") || before.is("}") || before.is(")"); }
    static int bracket(Token const& t) {
        if (t.kind != TokenKind::Punctuator)
            return 0;
        // "${" counts as an opening bracket because the "}" of a substitution is an ordinary
        // token; without it the depth would drop by one after a template and later statements
        // would be missed.
        if (t.is("{") || t.is("(") || t.is("[") || t.is("${"))
            return 1;
        if (t.is("}") || t.is(")") || t.is("]"))
            return -1;
        return 0;
    }
    Token const* peek(std::size_t ahead = 0) const {
        return m_at + ahead < m_tokens.size() ? &m_tokens[m_at + ahead] : nullptr;
    }
    // Looks at the token after the current one, whereas take and take_name test the current one
    // and move past it when it matches.
    bool next_is(std::string_view punctuator) const {
        auto const* t = peek(1);
        return t && t->is(punctuator);
    }
    bool take(std::string_view punctuator) {
        if (auto const* t = peek(); t && t->is(punctuator)) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool take_name(std::string_view name) {
        if (auto const* t = peek(); t && t->is_name(name)) {
            ++m_at;
            return true;
        }
        return false;
    }
    // A name or a string as a module export name.
    Token const* take_module_name() {
        auto const* t = peek();
        if (t && (t->kind == TokenKind::Name || t->kind == TokenKind::String)) {
            ++m_at;
            return t;
        }
        return nullptr;
    }
    // Also records the specifier as requested, so it is to be called once for a statement, where
    // its specifier stands.
    Token const* take_specifier() {
        auto const* t = peek();
        if (t && t->kind == TokenKind::String) {
            ++m_at;
            m_out.requested.push_back({t->text, t->start});
            return t;
        }
        return nullptr;
    }

    // `{ a, b as c, "d" as e }`: pairs of (the name written first and its token, the name after as).
    struct Pair {
        // Points into the token list, which must stay unchanged while pairs are in use.
        Token const* first;
        std::string second;
    };
    std::vector<Pair> braced_names() {
        std::vector<Pair> out;
        if (!take("{"))
            return out;
        // The first name is taken before "as" is looked for, so a name that is itself "as" works.
        // After a trailing comma the "}" is no name, and the loop ends.
        while (auto const* first = take_module_name()) {
            std::string second = first->text;
            if (take_name("as"))
                if (auto const* after = take_module_name())
                    second = after->text;
            out.push_back({first, second});
            if (!take(","))
                break;
        }
        take("}");
        return out;
    }

    void import_statement() {
        if (auto const* t = peek(); t && t->kind == TokenKind::String) {
            take_specifier();
            return;
        }
        // The specifier is written last, so entries wait here without one. For import a, { b as c
        // } from "m" they are default as a and b as c, both given "m" at the end; a statement cut
        // short before its specifier records none.
        std::vector<ModuleEntries::Named> entries;
        if (auto const* t = peek(); t && t->kind == TokenKind::Name && !t->is_name("from")) {
            ++m_at;
            entries.push_back({"", "default", t->text, t->start});
            take(",");
        }
        if (take("*")) {
            take_name("as");
            if (auto const* local = take_module_name())
                entries.push_back({"", "*", local->text, local->start});
        } else if (peek() && peek()->is("{")) {
            for (auto const& pair : braced_names())
                entries.push_back({"", pair.first->text, pair.second, pair.first->start});
        }
        if (!take_name("from"))
            return;
        auto const* specifier = take_specifier();
        if (!specifier)
            return;
        for (auto& entry : entries) {
            entry.specifier = specifier->text;
            m_out.imports.push_back(std::move(entry));
        }
    }

    void export_statement() {
        if (take("*")) {
            std::optional<std::string> as;
            if (take_name("as"))
                if (auto const* name = take_module_name())
                    as = name->text;
            if (!take_name("from"))
                return;
            if (auto const* specifier = take_specifier()) {
                if (as)
                    m_out.namespace_reexports.push_back(*as);
                else
                    m_out.wholesale.push_back(specifier->text);
            }
            return;
        }
        if (peek() && peek()->is("{")) {
            auto pairs = braced_names();
            // Only now is it known what the braces meant: with from, the names belong to another
            // module; without it they are local, and the exported one is the name after "as".
            if (take_name("from")) {
                if (auto const* specifier = take_specifier())
                    for (auto const& pair : pairs)
                        m_out.reexports.push_back({specifier->text, pair.first->text, pair.second, pair.first->start});
                return;
            }
            for (auto const& pair : pairs)
                m_out.local_exports.push_back(pair.second);
            return;
        }
        // The cursor stays before the exported expression or declaration, whose brackets the main
        // loop then counts. The name of a default function or class is not recorded, as importers
        // see "default".
        if (take_name("default")) {
            m_out.local_exports.push_back("default");
            return;
        }
        take_name("async");
        if (take_name("function") || take_name("class")) {
            take("*");
            if (auto const* t = peek(); t && t->kind == TokenKind::Name) {
                m_out.local_exports.push_back(t->text);
                ++m_at;
            }
            return;
        }
        if (take_name("var") || take_name("let") || take_name("const"))
            declarations();
    }

    // `a = 1, { b, c: [d] } = e`: the names bound, each initializer skipped.
    void declarations() {
        for (;;) {
            binding();
            if (take("="))
                skip_expression();
            // skip_expression stops at a comma of its own depth. In a = f(1, 2), b = 3 the comma
            // inside the call is passed at depth 1, and the one after ")" leads to b.
            if (!take(","))
                return;
        }
    }

    // Records the names a pattern binds, not its keys: { a, b: { c = 1 }, ...d } gives a, c and d.
    void binding(int nesting = 0) {
        auto const* t = peek();
        if (!t || nesting > 200)
            return;
        if (t->kind == TokenKind::Name) {
            m_out.local_exports.push_back(t->text);
            ++m_at;
        } else if (take("[")) {
            while (peek() && !peek()->is("]")) {
                // A comma here separates elements or marks a hole, as in [, a], and binds nothing.
                if (take(","))
                    continue;
                take("...");
                binding(nesting + 1);
                if (take("="))
                    skip_expression();
            }
            take("]");
        } else if (take("{")) {
            while (peek() && !peek()->is("}")) {
                if (take("...")) {
                    binding(nesting + 1);
                } else if (take("[")) {
                    // take has already passed the "[", which is why skip_to_close starts counting
                    // at depth 1.
                    skip_to_close();  // a computed key
                    take(":");
                    binding(nesting + 1);
                } else if (auto const* key = peek(); key && (key->kind == TokenKind::Name || key->kind == TokenKind::String ||
                                                             key->kind == TokenKind::Number)) {
                    if (next_is(":")) {
                        // Passes the key and its colon, since what follows the colon is the
                        // target. In the shorthand form the key is itself the target, so the
                        // cursor stays on it.
                        m_at += 2;
                        binding(nesting + 1);
                    } else {
                        binding(nesting + 1);
                    }
                } else {
                    ++m_at;
                    continue;
                }
                if (take("="))
                    skip_expression();
                take(",");
            }
            take("}");
        } else {
            ++m_at;
        }
    }

    // From after an opening bracket to after its closing one.
    void skip_to_close() {
        int depth = 1;
        while (m_at < m_tokens.size() && depth > 0)
            depth += bracket(m_tokens[m_at++]);
    }

    // To the "," or ";" or closing bracket that ends an expression at its own depth.
    void skip_expression() {
        int depth = 0;
        while (m_at < m_tokens.size()) {
            auto const& t = m_tokens[m_at];
            // Tested before the bracket is counted, so a closing bracket at depth 0, which belongs
            // to the pattern around the expression, is left for the caller to take.
            if (depth == 0 && (t.is(",") || t.is(";") || t.is("}") || t.is("]") || t.is(")")))
                return;
            depth += bracket(t);
            ++m_at;
        }
    }

    // A reference, so the tokens must outlive the Reader. The entries copy their text and stay
    // valid afterwards, which lets the callers below pass a temporary token list.
    std::vector<Token> const& m_tokens;
    std::size_t m_at = 0;
    ModuleEntries m_out;
};

}

ModuleEntries module_entries(std::vector<Token> const& tokens) { return Reader(tokens).run(); }

Links links_of_code(std::string_view code) {
    auto entries = module_entries(js_tokens(code));
    TextPositions positions(code);
    Links links;
    // The first place of each specifier, ordered by that place and then by the specifier.
    std::map<std::string, std::uint32_t> first;
    // emplace leaves an existing key alone, and requests come in written order, so the earliest
    // offset stays. With "b" at 10, "a" at 40 and "b" at 60 the sorted result is "b" at 10, then
    // "a" at 40.
    for (auto const& r : entries.requested)
        first.emplace(r.text, r.at);
    std::vector<std::pair<std::uint32_t, std::string>> ordered;
    for (auto const& [specifier, at] : first)
        ordered.emplace_back(at, specifier);
    std::sort(ordered.begin(), ordered.end());
    for (auto const& [at, specifier] : ordered)
        links.requested.push_back(Requested{specifier, positions.position(at)});
    for (auto const& r : entries.reexports)
        links.imported.push_back(Imported{r.specifier, r.name, positions.position(r.at)});
    for (auto const& i : entries.imports)
        if (i.name != "*")
            links.imported.push_back(Imported{i.specifier, i.name, positions.position(i.at)});
    links.exported = entries.local_exports;
    for (auto const& r : entries.reexports)
        links.exported.push_back(r.local);
    links.exported.insert(links.exported.end(), entries.namespace_reexports.begin(), entries.namespace_reexports.end());
    links.reexported_wholesale = std::move(entries.wholesale);
    return links;
}

SourceNames source_names_of(std::string_view code) {
    auto entries = module_entries(js_tokens(code));
    SourceNames names;
    for (auto& name : entries.local_exports)
        if (name != "default")
            names.exported.push_back(std::move(name));
    // By specifier in the order first named: names imported by name, then re-exported by name.
    std::vector<std::string> order;
    // Holds two lists for a specifier, imported and re-exported names, kept apart until the end so
    // that their order does not depend on how the statements are mixed.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> by;
    auto add = [&](std::string const& specifier) -> auto& {
        auto [place, fresh] = by.try_emplace(specifier);
        if (fresh)
            order.push_back(specifier);
        return place->second;
    };
    // A specifier used just for default or namespace imports is not added here, and gets no entry
    // unless a re-export names it.
    for (auto const& i : entries.imports)
        if (i.name != "*" && i.name != "default")
            add(i.specifier).first.push_back(i.name);
    for (auto const& r : entries.reexports)
        add(r.specifier).second.push_back(r.name);
    for (auto const& specifier : order) {
        auto& [imported, reexported] = by[specifier];
        // import { a } from "m" and export { b } from "m" together give one entry for "m" with a,
        // b, whichever statement comes first.
        imported.insert(imported.end(), reexported.begin(), reexported.end());
        names.imported.push_back(SourceNames::Imported{specifier, std::move(imported)});
    }
    return names;
}

}
