/*
 * Checks an app's page declaration and the links to pages, from the source text alone. declared
 * finds the definePages call in app.tsx and hands it to Reading, which turns the object literals
 * into JSON for AppPages to judge and notes where the frame comes from. problems runs this first,
 * then goes through all the sources and compares each navigate and openApp call with the pages of
 * the app it leads to. Where an argument can't be read from the text, the check holds back instead
 * of guessing.
 */
#include "check/pages.h"

#include "check/kit_imports.h"
#include "check/pages/frame.h"

#include "check/pages_messages.h"
#include "check/wording.h"
#include "core/overloaded.h"
#include "core/utf8.h"
#include "core/format/digits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorv_check::pages {

namespace m = pages_messages;
namespace json = zorv_core::json;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;
using wording::filled;

namespace {

// A literal flagged lossy is refused, since its value can't be relied on when compared with the
// name of an app or a page.
bool exact_string(Tree const& t, NodeId id) { return t.is(id, "StringLiteral") && !t.node(id).lossy; }

bool among(std::vector<std::string> const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_call_of(Tree const& t, NodeId call, std::vector<std::string> const& names) {
    if (!t.is(call, "CallExpression"))
        return false;
    // Only a plain name is matched. A call through a namespace, as in `z.navigate("list")`, is not
    // recognised.
    auto callee = t.unwrapped(t.one(call, "expression"));
    return t.is(callee, "Identifier") && among(names, t.value(callee));
}

// A property key's static name: an identifier, a string or a number.
std::optional<std::string> static_name(Tree const& t, NodeId key) {
    if (t.is(key, "Identifier") || t.is(key, "StringLiteral") || t.is(key, "NumericLiteral") ||
        t.is(key, "NoSubstitutionTemplateLiteral") || t.is(key, "PrivateIdentifier"))
        return std::string(t.value(key));
    // `["list"]` is as good as `list`, but `[name]` depends on a value known only at run time and
    // gives nothing.
    if (t.is(key, "ComputedPropertyName")) {
        auto inner = t.one(key, "expression");
        if (t.is(inner, "StringLiteral") || t.is(inner, "NumericLiteral"))
            return std::string(t.value(inner));
    }
    return std::nullopt;
}

std::string upper_first(std::string text) {
    if (text.empty())
        return text;
    // Changes ASCII letters only, so a first byte that belongs to a longer UTF-8 character is left
    // as it is.
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The state of reading one file's definePages call. Problems are kept as an offset and a message;
// the caller adds the path and the text. pages and page_object stop at their first problem and
// return false, while frame notes a problem and goes on. The tree is held by reference and has to
// outlive this.
struct Reading {
    Tree const& t;
    Declared out;
    void problem(NodeId at, std::string message) { out.problems.emplace_back(t.node(at).start, std::move(message)); }

    // The pages object; false when a problem ended the reading.
    bool pages(NodeId object, json::Object& declaration) {
        for (auto entry : t.in(object, "properties")) {
            if (t.is(entry, "SpreadAssignment")) {
                problem(entry, std::string(m::spread_page));
                return false;
            }
            auto key = t.one(entry, "name");
            auto name = static_name(t, key);
            if (!name) {
                problem(key, std::string(m::page_name));
                return false;
            }
            // A shorthand `{ list }` or a method `list() {}` has no initializer; it is accepted as
            // a component without params.
            NodeId value = t.is(entry, "PropertyAssignment") ? t.one(entry, "initializer") : no_node;
            // Null stands for a page without params. `{ home: Home, item: { page: Item, params: {
            // id: "string" } } }` becomes {"home": null, "item": {"id": "string"}}.
            json::Value params = nullptr;
            auto kind = value == no_node ? std::string_view() : t.kind(value);
            // These kinds can never be a component. Other expressions, such as a name or a call,
            // are accepted without looking at what they give.
            if (kind == "TrueKeyword" || kind == "FalseKeyword" || kind == "NullKeyword" || kind == "NumericLiteral" ||
                kind == "StringLiteral" || kind == "NoSubstitutionTemplateLiteral" || kind == "TemplateExpression" ||
                kind == "ArrayLiteralExpression") {
                problem(value, filled(m::page_is_component, {{"page", *name}}));
                return false;
            }
            if (kind == "ObjectLiteralExpression" && !page_object(value, *name, params))
                return false;
            auto place = std::find_if(declaration.members.begin(), declaration.members.end(),
                                      [&](auto const& member) { return member.key == *name; });
            if (place != declaration.members.end())
                place->value = std::move(params);  // a repeated name keeps its first place
            else
                declaration.add(*name, std::move(params));
        }
        return true;
    }

    bool page_object(NodeId object, std::string const& page, json::Value& params) {
        bool has_page = false;
        for (auto entry : t.in(object, "properties")) {
            if (t.is(entry, "SpreadAssignment")) {
                problem(entry, filled(m::page_object_spread, {{"page", page}}));
                return false;
            }
            auto key = t.one(entry, "name");
            auto name = static_name(t, key);
            // A key with no static name equals neither "page" nor "params", so it ends in the
            // page_object_key problem below.
            if (name == "page") {
                has_page = true;
                continue;
            }
            if (name != "params") {
                problem(key, filled(m::page_object_key, {{"page", page}}));
                return false;
            }
            // Shorthand `params` has no object written out, so the key itself is taken as the
            // value, fails the next test and marks the place of the problem.
            auto value = t.is(entry, "PropertyAssignment") ? t.one(entry, "initializer") : key;
            if (!t.is(value, "ObjectLiteralExpression")) {
                problem(value, filled(m::params_written, {{"page", page}}));
                return false;
            }
            json::Object kinds;
            for (auto p : t.in(value, "properties")) {
                if (t.is(p, "SpreadAssignment")) {
                    problem(p, filled(m::params_written, {{"page", page}}));
                    return false;
                }
                auto pkey = t.one(p, "name");
                auto pname = static_name(t, pkey);
                if (!pname) {
                    problem(pkey, filled(m::param_name, {{"page", page}}));
                    return false;
                }
                auto pvalue = t.is(p, "PropertyAssignment") ? t.one(p, "initializer") : pkey;
                if (!t.is(pvalue, "StringLiteral")) {
                    problem(pvalue, filled(m::param_kind, {{"page", page}, {"param", *pname}}));
                    return false;
                }
                // Whether the text names a known kind is not decided here; AppPages::declared
                // judges the finished object.
                kinds.add(*pname, t.node(pvalue).lossy ? std::string() : std::string(t.value(pvalue)));
            }
            params = std::move(kinds);
        }
        // Tested only after the loop, as `page` may be written after `params`.
        if (!has_page) {
            problem(object, filled(m::page_component, {{"page", page}}));
            return false;
        }
        return true;
    }

    void frame(NodeId object) {
        if (!t.is(object, "ObjectLiteralExpression")) {
            problem(object, std::string(m::second_argument));
            return;
        }
        for (auto entry : t.in(object, "properties")) {
            if (t.is(entry, "SpreadAssignment")) {
                problem(entry, std::string(m::frame_spread));
                continue;
            }
            auto key = t.one(entry, "name");
            if (static_name(t, key) != "frame") {
                problem(key, std::string(m::frame_only));
                continue;
            }
            auto value = t.unwrapped(t.is(entry, "PropertyAssignment") ? t.one(entry, "initializer") : key);
            if (t.is(value, "NullKeyword")) {
                // A later entry overrides an earlier one, so null also clears a frame that was
                // already set.
                out.frame.reset();
            } else if (t.is(value, "Identifier")) {
                out.frame = bound(std::string(t.value(value)));
            } else if (t.is(value, "ArrowFunction") || t.is(value, "FunctionExpression")) {
                // An inline function may have no name, so it is identified by its offsets in
                // app.tsx.
                out.frame = Inline{t.node(value).start, t.node(value).end};
            } else {
                problem(value, std::string(m::frame_value));
            }
        }
    }

    // Traces the frame's name to its import. After `import { Shell as Frame } from "./shell"`,
    // Frame gives Imported{"Shell", "./shell"}, the name to look for in that file. A name found
    // neither as a default nor as a named import is taken to be app.tsx's own.
    FrameAt bound(std::string const& name) {
        for (auto s : t.in(0, "statements")) {
            if (!t.is(s, "ImportDeclaration"))
                continue;
            auto clause = t.one(s, "importClause");
            if (clause == no_node || (t.node(clause).flags & syntax::flag_type_only))
                continue;
            auto module = std::string(t.value(t.one(s, "moduleSpecifier")));
            if (t.value(t.one(clause, "name")) == name)
                return ImportedDefault{module};
            for (auto spec : t.in(t.one(clause, "namedBindings"), "elements")) {
                if (t.value(t.one(spec, "name")) != name || (t.node(spec).flags & syntax::flag_type_only))
                    continue;
                auto property = t.one(spec, "propertyName");
                return Imported{std::string(t.value(property == no_node ? t.one(spec, "name") : property)), module};
            }
        }
        return Local{name};
    }
};

std::optional<json::Value> number_of(std::string_view text) {
    double v = zorv_core::format::c_strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(v))
        return json::Value(nullptr);
    // The bound lies just below 2^63, about 9.223e18, which keeps the cast within the integer's
    // range. "3.0" becomes the integer 3, "2.5" stays a double, and "1e999" is infinite and has
    // become null above.
    if (std::floor(v) == v && std::fabs(v) < 9.2e18)
        return json::Value(static_cast<std::int64_t>(v));
    return json::Value(v);
}

// Why a link to a page with these params does not fit; the offset when it is the params'.
std::optional<std::pair<std::string, std::optional<std::uint32_t>>> refusal(Tree const& t, AppPages const& pages,
                                                                             std::string const& page, NodeId params) {
    using zorv_core::pages::ParamKind;
    auto const* spec = pages.page(page);
    // With no params written, or a page that isn't declared, the page is tried with an empty set.
    // The error then comes without an offset, and the caller points at the page's name.
    if (!spec || params == no_node) {
        auto fit = pages.fit(page, {});
        if (!fit)
            return std::make_pair(fit.error(), std::optional<std::uint32_t>());
        return std::nullopt;
    }
    // Params held in a variable can't be read here, so nothing is said about them.
    if (!t.is(params, "ObjectLiteralExpression"))
        return std::nullopt;
    json::Object given;
    for (auto entry : t.in(params, "properties")) {
        // A spread could bring in any names, so from here on the set is unknown and the whole link
        // is left unjudged.
        if (!t.is(entry, "PropertyAssignment") && !t.is(entry, "ShorthandPropertyAssignment"))
            return std::nullopt;
        auto name = static_name(t, t.one(entry, "name"));
        if (!name)
            return std::nullopt;
        // Shorthand `{ id }` has no initializer and matches none of the literal kinds below, so it
        // is treated like any other expression.
        auto value = t.unwrapped(t.is(entry, "PropertyAssignment") ? t.one(entry, "initializer") : no_node);
        json::Value v;
        if (t.is(value, "TrueKeyword") || t.is(value, "FalseKeyword")) {
            v = t.is(value, "TrueKeyword");
        } else if (t.is(value, "NumericLiteral")) {
            v = *number_of(t.value(value));
        } else if (exact_string(t, value)) {
            v = std::string(t.value(value));
        } else if (t.is(value, "NoSubstitutionTemplateLiteral") || t.is(value, "TemplateExpression")) {
            // A template is a string whatever its parts turn out to be, so only its kind is handed
            // on.
            v = std::string();
        } else if (t.is(value, "PrefixUnaryExpression") && t.value(value) == "MinusToken" &&
                   t.is(t.one(value, "operand"), "NumericLiteral")) {
            // Keeps the fact that this is a number, not which one.
            v = std::int64_t{0};
        } else if (auto const* param = spec->param(*name)) {
            // The expression's type isn't known, so it is given a value of the declared kind and
            // can't be refused for its type: `{ id: row.id }` with a number param is tried as 0.
            v = param->kind == ParamKind::Number ? json::Value(std::int64_t{0})
                : param->kind == ParamKind::Boolean ? json::Value(false) : json::Value(std::string());
        } else {
            // The page declares no such param. It is still added, so that fit sees the name.
            v = nullptr;
        }
        given.add(*name, std::move(v));
    }
    auto fit = pages.fit(page, given);
    if (!fit)
        return std::make_pair(fit.error(), std::optional<std::uint32_t>(t.node(params).start));
    return std::nullopt;
}

}

Declared declared(syntax::Frontend& frontend, std::string_view text) {
    auto tree = frontend.tree(text, true);
    if (!tree)
        return {};
    auto const& t = **tree;
    // A tree with parse errors may be incomplete, so nothing is concluded from it and no problems
    // are reported here.
    if (std::any_of(t.parse.begin(), t.parse.end(), [](auto const& f) { return f.error; }))
        return {};
    auto names = kit_imports::local_names(t, "definePages");
    if (names.empty())
        return {};
    NodeId declaring = no_node;
    // Picks the first default export that is itself a call. The loop below reads that call if it
    // is definePages and reports definePages calls anywhere else.
    for (auto s : t.in(0, "statements"))
        if (t.is(s, "ExportAssignment") && t.is(t.one(s, "expression"), "CallExpression")) {
            declaring = t.one(s, "expression");
            break;
        }
    Reading reading{t, {}};
    for (NodeId i = 1; i < t.nodes.size(); ++i) {
        if (!is_call_of(t, i, names))
            continue;
        if (i != declaring) {
            reading.problem(i, std::string(m::not_default));
            continue;
        }
        auto args = t.in(i, "arguments");
        if (args.empty() || !t.is(args[0], "ObjectLiteralExpression")) {
            reading.problem(i, std::string(m::written_out));
        } else {
            json::Object declaration;
            if (reading.pages(args[0], declaration)) {
                auto made = AppPages::declared(json::Value(std::move(declaration)));
                // Rules that concern the declaration as a whole come back as one error, placed at
                // the start of the pages object and made into a sentence.
                if (made)
                    reading.out.pages = std::move(*made);
                else
                    reading.problem(args[0], upper_first(made.error()) + ".");
            }
        }
        // Read even when the pages had a problem, so that both arguments are reported in one run.
        if (args.size() >= 2)
            reading.frame(args[1]);
    }
    return std::move(reading.out);
}

std::optional<AppPages> pages_of(syntax::Frontend& frontend, std::string_view text) { return declared(frontend, text).pages; }

files::Source const* imported_source(std::vector<files::Source> const& sources, std::string_view specifier) {
    if (!specifier.starts_with("./"))
        return nullptr;
    // What follows "./" is compared with paths from the top of the app folder, which fits imports
    // written in app.tsx. "./shell" is tried as shell.tsx, shell/index.tsx, shell.ts,
    // shell/index.ts and last as written, which serves "./shell.tsx".
    auto base = std::string(specifier.substr(2));
    for (auto const& candidate : {base + ".tsx", base + "/index.tsx", base + ".ts", base + "/index.ts", base}) {
        auto found = std::find_if(sources.begin(), sources.end(), [&](auto const& s) { return s.path == candidate; });
        if (found != sources.end())
            return &*found;
    }
    return nullptr;
}

namespace {

std::vector<Diagnostic> frame_problems_of(syntax::Frontend& frontend, std::vector<files::Source> const& sources,
                                          files::Source const& app_tsx, FrameAt const& frame) {
    // A local or inline frame is checked in app.tsx, an imported one in the file it comes from,
    // under the name it has there. When the import leads to none of the sources, no frame problems
    // are added.
    return std::visit(zorv_core::Overloaded{
                          [&](Local const& local) { return frame_problems(frontend, app_tsx, FrameNamed{local.name}); },
                          [&](Inline const& span) { return frame_problems(frontend, app_tsx, FrameSpan{span.start, span.end}); },
                          [&](Imported const& imported) {
                              auto source = imported_source(sources, imported.module);
                              return source ? frame_problems(frontend, *source, FrameNamed{imported.name}) : std::vector<Diagnostic>{};
                          },
                          [&](ImportedDefault const& imported) {
                              auto source = imported_source(sources, imported.module);
                              return source ? frame_problems(frontend, *source, FrameDefault{}) : std::vector<Diagnostic>{};
                          },
                      },
                      frame);
}

}

std::vector<Diagnostic> problems(syntax::Frontend& frontend, std::vector<files::Source> const& sources, std::string const& app,
                                 std::vector<std::string> const& uses, std::map<std::string, AppPages> const& space_pages) {
    std::vector<Diagnostic> out;
    std::optional<AppPages> own;
    // This pass has to finish before the links are looked at: any source may call navigate, also
    // one that comes before app.tsx in the list.
    for (auto const& source : sources)
        if (source.path == "app.tsx") {
            auto d = declared(frontend, source.text);
            for (auto& [offset, message] : d.problems)
                out.push_back(Diagnostic::at("app.tsx", source.text, offset, std::move(message)));
            own = d.pages;
            if (d.frame)
                for (auto& problem : frame_problems_of(frontend, sources, source, *d.frame))
                    out.push_back(std::move(problem));
        }
    for (auto const& source : sources) {
        auto tree = frontend.tree(source.text, source.path.ends_with(".tsx"));
        if (!tree || std::any_of((*tree)->parse.begin(), (*tree)->parse.end(), [](auto const& f) { return f.error; }))
            continue;
        auto const& t = **tree;
        // Looked up for each file anew, since each may import the functions under other names, as
        // in `navigate as go`.
        auto navigate = kit_imports::local_names(t, "navigate");
        auto open_app = kit_imports::local_names(t, "openApp");
        if (navigate.empty() && open_app.empty())
            continue;
        auto at = [&](std::uint32_t offset, std::string message) {
            out.push_back(Diagnostic::at(source.path, source.text, offset, std::move(message)));
        };
        for (NodeId i = 1; i < t.nodes.size(); ++i) {
            auto args = t.in(i, "arguments");
            // Only a first argument written as a string is judged; `navigate(next)` is passed
            // over.
            if (args.empty() || !exact_string(t, args[0]))
                continue;
            auto first = std::string(t.value(args[0]));
            auto first_at = t.node(args[0]).start;
            if (is_call_of(t, i, navigate)) {
                if (!own) {
                    at(first_at, filled(m::navigate_none, {{"page", first}}));
                } else if (auto r = refusal(t, *own, first, args.size() > 1 ? args[1] : no_node)) {
                    // A refusal caused by the params carries their offset; any other points at the
                    // page's name.
                    at(r->second.value_or(first_at), filled(m::navigate_refused, {{"page", first}, {"reason", r->first}}));
                }
            } else if (is_call_of(t, i, open_app)) {
                // An app may open itself without listing itself in uses. For another app that
                // isn't listed this is the only problem given, and its pages are not looked at.
                if (first != app && std::find(uses.begin(), uses.end(), first) == uses.end()) {
                    at(first_at, filled(m::open_app_uses, {{"app", first}}));
                    continue;
                }
                // Opening an app without naming a page, or with a computed one, leaves nothing to
                // compare.
                if (args.size() < 2 || !exact_string(t, args[1]))
                    continue;
                auto page = std::string(t.value(args[1]));
                auto page_at = t.node(args[1]).start;
                std::optional<AppPages> theirs = own;
                if (first != app) {
                    auto found = space_pages.find(first);
                    // An app absent from space_pages is treated like one that declares no pages,
                    // which leads to open_app_none.
                    theirs = found == space_pages.end() ? std::nullopt : std::optional<AppPages>(found->second);
                }
                if (!theirs) {
                    // The params are the third argument here, after the app and the page, where
                    // navigate has them second.
                    at(page_at, filled(m::open_app_none, {{"app", first}, {"page", page}}));
                } else if (auto r = refusal(t, *theirs, page, args.size() > 2 ? args[2] : no_node)) {
                    at(r->second.value_or(page_at), filled(m::open_app_refused, {{"app", first}, {"page", page}, {"reason", r->first}}));
                }
            }
        }
    }
    return out;
}

}
