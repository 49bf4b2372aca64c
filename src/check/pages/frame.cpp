/*
 * Judges an app's frame function from its syntax tree, without running it: does some path return
 * the page it was handed, and does it draw a Page element itself. The entry point at the end
 * parses the source, finds the function as a text span, then makes one pass over the nodes. The
 * judge walks the function's statements in order, carrying the sets of names that may hold the
 * props object, the page or `pageWith`. Bindings are copied where paths split and merged where
 * they meet, so doubt leans towards the page being placed.
 */
#include "check/pages/frame.h"

#include "check/kit_imports.h"
#include "check/pages_messages.h"
#include "core/format/digits.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace zorv_check::pages {

namespace m = pages_messages;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;

namespace {

// Keeps the lists free of duplicates, which matters because merging adds the names of one set to a
// copy of the other.
void add_once(std::vector<std::string>& list, std::string_view name) {
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.emplace_back(name);
}

bool holds(std::vector<std::string> const& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Removing a name that is not in the list does nothing, so callers clear without checking first.
void forget(std::vector<std::string>& list, std::string_view name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

}

void FrameBindings::add_prop(std::string_view name) { add_once(props, name); }
void FrameBindings::add_page_var(std::string_view name) { add_once(pages, name); }
void FrameBindings::add_page_with(std::string_view name) { add_once(page_withs, name); }
bool FrameBindings::has_prop(std::string_view name) const { return holds(props, name); }
bool FrameBindings::has_page_var(std::string_view name) const { return holds(pages, name); }
bool FrameBindings::has_page_with(std::string_view name) const { return holds(page_withs, name); }

// Run before a name gets a new value. It clears the three lists together because a name can sit in
// more than one of them, and a role left behind would let an overwritten variable still count as
// the page.
void FrameBindings::clear(std::string_view name) {
    forget(props, name);
    forget(pages, name);
    forget(page_withs, name);
}

// The union of both sides: a name that may hold the page on one path may hold it after the paths
// join. If one branch sets `x = children` and the other `x = null`, `x` is still a page variable
// afterwards.
FrameBindings FrameBindings::merge(FrameBindings const& first, FrameBindings const& second) {
    FrameBindings out = first;
    for (auto const& n : second.props)
        out.add_prop(n);
    for (auto const& n : second.pages)
        out.add_page_var(n);
    for (auto const& n : second.page_withs)
        out.add_page_with(n);
    return out;
}

namespace {

// Unknown means the syntax alone does not settle the value. Callers then consider both sides
// instead of picking one.
enum class Truth { Falsy, Truthy, Unknown };
enum class Nullish { NotNullish, Nullish, Unknown };
// Page: some path through the statement may return the page. NoPage: control leaves the function
// here without it. Continues: control can reach the next statement, with the bindings passed
// along.
enum class Outcome { Page, NoPage, Continues };

bool is_function(Tree const& t, NodeId id) {
    return t.is(id, "ArrowFunction") || t.is(id, "FunctionExpression") || t.is(id, "FunctionDeclaration");
}

// Parentheses and the type wrappers (`as`, `satisfies`, `x!`, `<T>x`) removed.
NodeId bare(Tree const& t, NodeId e) {
    while (t.is(e, "ParenthesizedExpression") || t.is(e, "AsExpression") || t.is(e, "SatisfiesExpression") ||
           t.is(e, "NonNullExpression") || t.is(e, "TypeAssertionExpression"))
        e = t.one(e, "expression");
    return e;
}

// Gives the kind name of the operator token, such as `BarBarToken` for `||`, which is what the
// comparisons below match on.
std::string_view operator_of(Tree const& t, NodeId binary) { return t.kind(t.one(binary, "operatorToken")); }

// The property name a key spells when the syntax fixes it: `children`, `"children"` and
// `["children"]` all give `children`. A computed key such as `[name]` depends on a run-time value
// and gives nothing, which then compares unequal to any name.
std::optional<std::string_view> static_key(Tree const& t, NodeId key) {
    if (t.is(key, "Identifier") || t.is(key, "StringLiteral") || t.is(key, "NumericLiteral") ||
        t.is(key, "NoSubstitutionTemplateLiteral"))
        return t.value(key);
    if (t.is(key, "ComputedPropertyName")) {
        auto inner = t.one(key, "expression");
        if (t.is(inner, "StringLiteral") || t.is(inner, "NumericLiteral"))
            return t.value(inner);
    }
    return std::nullopt;
}

// Whether a numeric literal's value is zero (the only falsy number a literal can spell).
bool zero_literal(std::string_view text) {
    // Separators go first, since a C-style number parse would stop at them: `0_1` must be read as
    // `01`, not as `0`.
    std::string digits;
    for (char c : text)
        if (c != '_')
            digits += c;
    // Binary and octal are settled by their digits, because a strtod-style parse stops after the
    // leading 0 and would take `0b1` for zero. `0b00` has nothing but zeros from index 2 on and is
    // zero; `0b10` has a 1 there and is not.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B' || digits[1] == 'o' || digits[1] == 'O'))
        return digits.find_first_not_of('0', 2) == std::string::npos;
    return zorv_core::format::c_strtod(digits.c_str(), nullptr) == 0.0;
}

// The judgement of one frame function. Walks follow the syntax; past the depth bound
// the judgement gives up and says the page may be placed, so no false problem is made.
struct Judge {
    // Held by reference, so the tree must outlive the judge.
    Tree const& t;
    // One counter shared by the mutually recursive walks, so nesting that alternates between
    // statements, expressions and JSX adds up to a single depth.
    std::size_t depth = 0;
    // Stays set once the bound is passed, even after the recursion unwinds. Later walks then give
    // their cautious answer at once.
    bool too_deep = false;

    // Counts one level for the lifetime of a scope, so the early returns in the walks cannot leave
    // the counter too high. Create it before testing `too_deep`, as the constructor is what sets
    // the flag.
    struct Deeper {
        Judge& j;
        explicit Deeper(Judge& judge) : j(judge) {
            if (++j.depth > syntax::max_walk_depth)
                j.too_deep = true;
        }
        ~Deeper() { --j.depth; }
    };

    bool identifier_in(NodeId e, std::vector<std::string> const& names) {
        return t.is(e, "Identifier") && holds(names, t.value(e));
    }

    // Works out whether an expression is truthy from literals and from operators over them.
    // Anything that needs a run-time value is Unknown, so a branch is dropped only when the syntax
    // proves it cannot be taken.
    Truth truthiness(NodeId e) {
        Deeper d(*this);
        if (too_deep)
            return Truth::Unknown;
        e = bare(t, e);
        // An absent node has no kind to ask for; the empty view matches none of the names below
        // and falls through to Unknown.
        auto k = e == no_node ? std::string_view() : t.kind(e);
        if (k == "TrueKeyword")
            return Truth::Truthy;
        if (k == "FalseKeyword" || k == "NullKeyword" || k == "VoidExpression")
            return Truth::Falsy;
        if (k == "NumericLiteral")
            return zero_literal(t.value(e)) ? Truth::Falsy : Truth::Truthy;
        if (k == "StringLiteral" || k == "NoSubstitutionTemplateLiteral")
            return t.value(e).empty() ? Truth::Falsy : Truth::Truthy;
        // `undefined` is an ordinary identifier in the syntax, so it is recognised by its text.
        // Other names could hold anything.
        if (k == "Identifier")
            return t.value(e) == "undefined" ? Truth::Falsy : Truth::Unknown;
        if (k == "ArrayLiteralExpression" || k == "ObjectLiteralExpression" || k == "JsxElement" ||
            k == "JsxSelfClosingElement" || k == "JsxFragment")
            return Truth::Truthy;
        if (k == "ConditionalExpression") {
            auto test = truthiness(t.one(e, "condition"));
            if (test == Truth::Unknown)
                return Truth::Unknown;
            return truthiness(t.one(e, test == Truth::Truthy ? "whenTrue" : "whenFalse"));
        }
        if (k == "PrefixUnaryExpression") {
            // For a unary expression the node's value is the operator's kind name. Only `!` is
            // worked out; `-x`, `+x` and the like stay Unknown.
            if (t.value(e) != "ExclamationToken")
                return Truth::Unknown;
            auto inner = truthiness(t.one(e, "operand"));
            return inner == Truth::Unknown ? inner : inner == Truth::Truthy ? Truth::Falsy : Truth::Truthy;
        }
        if (k == "BinaryExpression") {
            auto op = operator_of(t, e);
            auto left = t.one(e, "left");
            auto right = t.one(e, "right");
            // The left side decides unless it is falsy. For `0 || "a"` the left is Falsy, so the
            // right is judged and the result is Truthy; an Unknown left keeps the whole Unknown.
            if (op == "BarBarToken") {
                auto l = truthiness(left);
                return l == Truth::Falsy ? truthiness(right) : l;
            }
            if (op == "AmpersandAmpersandToken") {
                auto l = truthiness(left);
                return l == Truth::Truthy ? truthiness(right) : l;
            }
            if (op == "QuestionQuestionToken") {
                auto n = nullishness(left);
                return n == Nullish::NotNullish ? truthiness(left) : n == Nullish::Nullish ? truthiness(right) : Truth::Unknown;
            }
        }
        return Truth::Unknown;
    }

    // Looks at one node after unwrapping and does not recurse, so it needs no depth guard. A
    // template with substitutions is known not to be null here, although its truthiness is Unknown
    // because the text could be empty.
    Nullish nullishness(NodeId e) {
        e = bare(t, e);
        auto k = e == no_node ? std::string_view() : t.kind(e);
        if (k == "NullKeyword" || k == "VoidExpression" || (k == "Identifier" && t.value(e) == "undefined"))
            return Nullish::Nullish;
        if (k == "TrueKeyword" || k == "FalseKeyword" || k == "NumericLiteral" || k == "StringLiteral" ||
            k == "NoSubstitutionTemplateLiteral" || k == "TemplateExpression" || k == "ArrayLiteralExpression" ||
            k == "ObjectLiteralExpression" || k == "JsxElement" || k == "JsxSelfClosingElement" || k == "JsxFragment")
            return Nullish::NotNullish;
        return Nullish::Unknown;
    }

    // Recognises the function itself, either as `props.pageWith` on a known props name or as a
    // name bound to it. The call that produces a page is judged in `renders_page`.
    bool is_page_with(NodeId e, FrameBindings const& s) {
        e = bare(t, e);
        if (t.is(e, "PropertyAccessExpression"))
            return t.value(t.one(e, "name")) == "pageWith" && identifier_in(bare(t, t.one(e, "expression")), s.props);
        return identifier_in(e, s.page_withs);
    }

    // Whether the value of an expression may contain the page, given what the names hold at this
    // point. It reads the bindings but does not apply assignments inside the expression, so
    // callers run `record_effects` first where those matter.
    bool renders_page(NodeId e, FrameBindings const& s) {
        Deeper d(*this);
        // Past the bound the answer is yes, which suppresses the problem instead of inventing one.
        if (too_deep)
            return true;
        e = bare(t, e);
        if (e == no_node)
            return false;
        auto k = t.kind(e);
        if (k == "Identifier")
            return s.has_page_var(t.value(e));
        if (k == "PropertyAccessExpression")
            return t.value(t.one(e, "name")) == "children" && identifier_in(bare(t, t.one(e, "expression")), s.props);
        if (k == "ElementAccessExpression") {
            auto key = bare(t, t.one(e, "argumentExpression"));
            return t.is(key, "StringLiteral") && !t.node(key).lossy && t.value(key) == "children" &&
                   identifier_in(bare(t, t.one(e, "expression")), s.props);
        }
        // Calling `pageWith` yields the page, whatever the arguments are. Other calls are not
        // taken to return it.
        if (k == "CallExpression")
            return is_page_with(t.one(e, "expression"), s);
        if (k == "ArrayLiteralExpression") {
            // One element that may be the page is enough, as in `[<Nav />, children]`. Holes carry
            // no value, and spreads are not looked into.
            for (auto element : t.in(e, "elements"))
                if (!t.is(element, "SpreadElement") && !t.is(element, "OmittedExpression") && renders_page(element, s))
                    return true;
            return false;
        }
        if (k == "ConditionalExpression") {
            auto test = truthiness(t.one(e, "condition"));
            auto yes = t.one(e, "whenTrue");
            auto no = t.one(e, "whenFalse");
            if (test == Truth::Truthy)
                return renders_page(yes, s);
            if (test == Truth::Falsy)
                return renders_page(no, s);
            // With an undecided test either branch may run, so `wide ? <Side>{children}</Side> :
            // null` counts as placing the page.
            return renders_page(yes, s) || renders_page(no, s);
        }
        if (k == "BinaryExpression") {
            auto op = operator_of(t, e);
            auto left = t.one(e, "left");
            auto right = t.one(e, "right");
            if (op == "BarBarToken") {
                auto l = truthiness(left);
                if (l == Truth::Falsy)
                    return renders_page(right, s);
                if (l == Truth::Truthy)
                    return renders_page(left, s);
                return renders_page(left, s) || renders_page(right, s);
            }
            // The left side is the result only when it is falsy, so it is not searched for the
            // page. `false && children` places nothing, while `ready && children` may.
            if (op == "AmpersandAmpersandToken")
                return truthiness(left) != Truth::Falsy && renders_page(right, s);
            if (op == "QuestionQuestionToken") {
                auto n = nullishness(left);
                if (n == Nullish::NotNullish)
                    return renders_page(left, s);
                if (n == Nullish::Nullish)
                    return renders_page(right, s);
                return renders_page(left, s) || renders_page(right, s);
            }
            // A comma expression yields its right side; the page on the left would be thrown away.
            if (op == "CommaToken")
                return renders_page(right, s);
            return false;
        }
        if (k == "JsxElement" || k == "JsxSelfClosingElement")
            return jsx_element_renders_page(e, s);
        if (k == "JsxFragment")
            return jsx_children_render_page(e, s);
        return false;
    }

    bool jsx_children_render_page(NodeId parent, FrameBindings const& s) {
        for (auto child : t.in(parent, "children"))
            if (jsx_child_renders_page(child, s))
                return true;
        return false;
    }

    // An element places the page if it is nested between the tags or passed as a `children`
    // attribute. So `<Main>{children}</Main>` and `<Main children={children} />` are treated
    // alike.
    bool jsx_element_renders_page(NodeId e, FrameBindings const& s) {
        NodeId opening = e;
        if (t.is(e, "JsxElement")) {
            if (jsx_children_render_page(e, s))
                return true;
            // A paired element keeps its attributes on the opening tag, a self-closing one on
            // itself, so `opening` is whichever node holds them.
            opening = t.one(e, "openingElement");
        }
        for (auto attribute : t.in(t.one(opening, "attributes"), "properties")) {
            if (!t.is(attribute, "JsxAttribute"))
                continue;
            auto name = t.one(attribute, "name");
            if (!t.is(name, "Identifier") || t.value(name) != "children")
                continue;
            auto value = t.one(attribute, "initializer");
            // An attribute value comes in three useful shapes: braces around an expression, a bare
            // element or a bare fragment. A plain string cannot hold the page and matches none of
            // them.
            if (t.is(value, "JsxExpression")) {
                auto inner = t.one(value, "expression");
                if (inner != no_node && renders_page(inner, s))
                    return true;
            } else if (t.is(value, "JsxElement") || t.is(value, "JsxSelfClosingElement")) {
                if (jsx_element_renders_page(value, s))
                    return true;
            } else if (t.is(value, "JsxFragment")) {
                if (jsx_children_render_page(value, s))
                    return true;
            }
        }
        return false;
    }

    bool jsx_child_renders_page(NodeId child, FrameBindings const& s) {
        Deeper d(*this);
        if (too_deep)
            return true;
        if (t.is(child, "JsxElement") || t.is(child, "JsxSelfClosingElement"))
            return jsx_element_renders_page(child, s);
        if (t.is(child, "JsxFragment"))
            return jsx_children_render_page(child, s);
        if (t.is(child, "JsxExpression")) {
            auto inner = t.one(child, "expression");
            // Empty braces, or braces with only a comment, have no inner expression and place
            // nothing. Plain text between tags ends at the false below.
            return inner != no_node && renders_page(inner, s);
        }
        return false;
    }

    // A binding pattern with any default looked through is its target: a parameter's
    // or a binding element's name sits apart from its default in the tree.
    void bind_props_pattern(NodeId pattern, FrameBindings& s) {
        // A plain name receives the whole props object, so later reads go through `name.children`
        // or `name.pageWith`.
        if (t.is(pattern, "Identifier")) {
            s.clear(t.value(pattern));
            s.add_prop(t.value(pattern));
            return;
        }
        if (!t.is(pattern, "ObjectBindingPattern"))
            return;
        for (auto element : t.in(pattern, "elements")) {
            if (t.one(element, "dotDotDotToken") != no_node)
                continue;
            auto target = t.one(element, "name");
            if (!t.is(target, "Identifier"))
                continue;
            auto name = t.value(target);
            // Cleared even when the property is neither of the two of interest, because the new
            // variable hides whatever the name meant before.
            s.clear(name);
            auto property = t.one(element, "propertyName");
            // Without a rename the variable is also the key. `{ children }` has no property name
            // and uses `children`; `{ children: c }` has the key `children` and records `c` as the
            // page variable.
            auto key = static_key(t, property == no_node ? target : property);
            if (key == "children")
                s.add_page_var(name);
            else if (key == "pageWith")
                s.add_page_with(name);
        }
    }

    void record_variable_bindings(NodeId list, FrameBindings& s) {
        for (auto declaration : t.in(list, "declarations")) {
            auto target = t.one(declaration, "name");
            auto value = t.one(declaration, "initializer");
            if (value == no_node) {
                // A declaration without a value starts out undefined, so an older meaning of the
                // name must go.
                if (t.is(target, "Identifier"))
                    s.clear(t.value(target));
                continue;
            }
            // The initializer runs before the name is bound, so assignments inside it take effect
            // first.
            record_effects(value, s);
            // Copying or destructuring a known props object is handled like the parameter itself:
            // `const { children } = props` makes `children` a page variable.
            if (identifier_in(bare(t, value), s.props)) {
                bind_props_pattern(target, s);
            } else if (t.is(target, "Identifier")) {
                // Both questions are asked before the name is cleared, since the value may mention
                // that same name.
                bool page_with = is_page_with(value, s);
                bool page = renders_page(value, s);
                auto name = t.value(target);
                s.clear(name);
                if (page_with)
                    s.add_page_with(name);
                if (page)
                    s.add_page_var(name);
            }
        }
    }

    // Applies the assignments an expression makes to the bindings. It follows conditionals,
    // commas, short-circuit operators and the right side of assignments; other kinds of expression
    // leave the bindings as they are.
    void record_effects(NodeId e, FrameBindings& s) {
        Deeper d(*this);
        if (too_deep)
            return;
        e = bare(t, e);
        if (t.is(e, "ConditionalExpression")) {
            auto test = t.one(e, "condition");
            record_effects(test, s);
            // Judged after the test's own effects are recorded. A settled test runs one branch
            // directly on `s`; otherwise both run on copies, so neither sees the other's
            // assignments.
            auto truth = truthiness(test);
            if (truth == Truth::Truthy) {
                record_effects(t.one(e, "whenTrue"), s);
            } else if (truth == Truth::Falsy) {
                record_effects(t.one(e, "whenFalse"), s);
            } else {
                auto a = s;
                auto b = s;
                record_effects(t.one(e, "whenTrue"), a);
                record_effects(t.one(e, "whenFalse"), b);
                s = FrameBindings::merge(a, b);
            }
            return;
        }
        if (!t.is(e, "BinaryExpression"))
            return;
        auto op = operator_of(t, e);
        auto left = t.one(e, "left");
        auto right = t.one(e, "right");
        if (op == "CommaToken") {
            record_effects(left, s);
            record_effects(right, s);
            return;
        }
        if (op == "BarBarToken" || op == "AmpersandAmpersandToken" || op == "QuestionQuestionToken") {
            record_effects(left, s);
            bool may_run = op == "BarBarToken"               ? truthiness(left) != Truth::Truthy
                           : op == "AmpersandAmpersandToken" ? truthiness(left) != Truth::Falsy
                                                             : nullishness(left) != Nullish::NotNullish;
            if (may_run) {
                auto copy = s;
                record_effects(right, copy);
                // The right side may also be skipped, so the bindings from before it are merged
                // back in. After `ok && (x = null)`, `x` still counts as the page if it did
                // before.
                s = FrameBindings::merge(s, copy);
            }
            return;
        }
        // `&&=` goes with `=`: if it does not assign, the variable keeps a falsy value, which is
        // not the page.
        bool plain = op == "EqualsToken" || op == "AmpersandAmpersandEqualsToken";
        bool keeping = op == "BarBarEqualsToken" || op == "QuestionQuestionEqualsToken";
        // The remaining assignment operators, such as `+=`, share their `EqualsToken` ending with
        // the comparisons, which must be excluded or `x === y` would count as a write to `x`.
        bool compound = op.ends_with("EqualsToken") && op != "EqualsEqualsToken" && op != "EqualsEqualsEqualsToken" &&
                        op != "ExclamationEqualsToken" && op != "ExclamationEqualsEqualsToken" &&
                        op != "LessThanEqualsToken" && op != "GreaterThanEqualsToken";
        if (!plain && !keeping && !compound)
            return;
        record_effects(right, s);
        if (!t.is(left, "Identifier"))
            return;
        auto name = t.value(left);
        if (!plain && !keeping) {
            // An arithmetic or string result is neither the page nor the props, so the name loses
            // its roles.
            s.clear(name);
            return;
        }
        // Evaluated against the old bindings, before the clear below. Otherwise `x = x || null`
        // would forget that `x` held the page.
        bool prop = identifier_in(bare(t, right), s.props);
        bool page_with = is_page_with(right, s);
        bool page = renders_page(right, s);
        if (plain)
            s.clear(name);
        if (prop)
            s.add_prop(name);
        if (page_with)
            s.add_page_with(name);
        if (page)
            s.add_page_var(name);
    }

    // Stops at the first statement that settles the outcome; what follows a return or throw is not
    // reached and must not count.
    Outcome statements(std::vector<NodeId> const& list, FrameBindings& s) {
        for (auto statement : list) {
            auto outcome = analyze(statement, s);
            if (outcome != Outcome::Continues)
                return outcome;
        }
        return Outcome::Continues;
    }

    // The body may run zero times, so a return without the page inside it does not settle the
    // function, and the bindings from before the loop stay possible. Only a Page outcome is passed
    // up.
    Outcome loop_body(NodeId body, FrameBindings& s) {
        auto copy = s;
        if (analyze(body, copy) == Outcome::Page)
            return Outcome::Page;
        s = FrameBindings::merge(s, copy);
        return Outcome::Continues;
    }

    Outcome analyze(NodeId statement, FrameBindings& s) {
        Deeper d(*this);
        if (too_deep)
            return Outcome::Page;
        if (statement == no_node)
            return Outcome::Continues;
        auto k = t.kind(statement);
        if (k == "Block")
            return statements(t.in(statement, "statements"), s);
        if (k == "ExpressionStatement") {
            record_effects(t.one(statement, "expression"), s);
            return Outcome::Continues;
        }
        if (k == "VariableStatement") {
            record_variable_bindings(t.one(statement, "declarationList"), s);
            return Outcome::Continues;
        }
        if (k == "ReturnStatement") {
            auto value = t.one(statement, "expression");
            if (value == no_node)
                return Outcome::NoPage;
            auto copy = s;
            // Effects come first so that `return (x = children, x)` sees `x` as the page. A copy
            // is enough because no statement follows on this path.
            record_effects(value, copy);
            return renders_page(value, copy) ? Outcome::Page : Outcome::NoPage;
        }
        if (k == "ThrowStatement")
            return Outcome::NoPage;
        // A label does not change what its statement does, so the inner statement is judged in its
        // place.
        if (k == "LabeledStatement")
            return analyze(t.one(statement, "statement"), s);
        if (k == "IfStatement")
            return analyze_if(statement, s);
        if (k == "DoStatement") {
            // The body runs at least once, so unlike the other loops its outcome and bindings are
            // taken directly instead of being merged with a skipped run.
            auto outcome = analyze(t.one(statement, "statement"), s);
            if (outcome != Outcome::Page)
                record_effects(t.one(statement, "expression"), s);
            return outcome;
        }
        if (k == "WhileStatement") {
            auto test = t.one(statement, "expression");
            record_effects(test, s);
            if (truthiness(test) == Truth::Falsy)
                return Outcome::Continues;
            return loop_body(t.one(statement, "statement"), s);
        }
        if (k == "ForStatement") {
            // The initializer runs even when the body does not, so it changes `s` itself before
            // the body is tried on a copy.
            auto start = t.one(statement, "initializer");
            if (t.is(start, "VariableDeclarationList"))
                record_variable_bindings(start, s);
            else if (start != no_node)
                record_effects(start, s);
            return loop_body(t.one(statement, "statement"), s);
        }
        if (k == "ForInStatement" || k == "ForOfStatement")
            return loop_body(t.one(statement, "statement"), s);
        if (k == "SwitchStatement")
            return analyze_switch(statement, s);
        if (k == "TryStatement")
            return analyze_try(statement, s);
        return Outcome::Continues;
    }

    // Joins two branches. With `if (!user) return null; return children`, the first branch is
    // NoPage and the missing else Continues, so the walk goes on and the later return gives Page.
    Outcome analyze_if(NodeId statement, FrameBindings& s) {
        auto test = t.one(statement, "expression");
        auto then = t.one(statement, "thenStatement");
        auto otherwise = t.one(statement, "elseStatement");
        record_effects(test, s);
        auto truth = truthiness(test);
        if (truth == Truth::Truthy)
            return analyze(then, s);
        if (truth == Truth::Falsy)
            return otherwise == no_node ? Outcome::Continues : analyze(otherwise, s);
        auto a_bindings = s;
        auto b_bindings = s;
        auto a = analyze(then, a_bindings);
        auto b = otherwise == no_node ? Outcome::Continues : analyze(otherwise, b_bindings);
        if (a == Outcome::Page || b == Outcome::Page)
            return Outcome::Page;
        if (a == Outcome::NoPage && b == Outcome::NoPage)
            return Outcome::NoPage;
        // When both branches go on, their bindings are merged. When one has left the function, the
        // code after the `if` is reached only through the other, so that side's bindings are taken
        // alone.
        if (a == Outcome::Continues && b == Outcome::Continues)
            s = FrameBindings::merge(a_bindings, b_bindings);
        else
            s = a == Outcome::Continues ? a_bindings : b_bindings;
        return Outcome::Continues;
    }

    Outcome analyze_switch(NodeId statement, FrameBindings& s) {
        record_effects(t.one(statement, "expression"), s);
        auto clauses = t.in(t.one(statement, "caseBlock"), "clauses");
        bool has_default = std::any_of(clauses.begin(), clauses.end(), [&](NodeId c) { return t.is(c, "DefaultClause"); });
        // The merged bindings of the paths that get past the switch; unset while there is no such
        // path.
        std::optional<FrameBindings> continuing;
        // Without a default the value may match no clause, which leaves the bindings as they were
        // before the switch.
        if (!has_default)
            continuing = s;
        for (auto clause : clauses) {
            auto copy = s;
            auto outcome = statements(t.in(clause, "statements"), copy);
            if (outcome == Outcome::Page)
                return Outcome::Page;
            if (outcome == Outcome::Continues)
                continuing = continuing ? FrameBindings::merge(*continuing, copy) : copy;
        }
        // There is a default and each clause left the function without the page, so nothing after
        // the switch is reached.
        if (!continuing)
            return Outcome::NoPage;
        s = *continuing;
        return Outcome::Continues;
    }

    // The block runs on a copy, because the catch clause needs the bindings from before it as well
    // as those it made.
    Outcome analyze_try(NodeId statement, FrameBindings& s) {
        auto tried = s;
        auto outcome = analyze(t.one(statement, "tryBlock"), tried);
        if (outcome == Outcome::Page)
            return Outcome::Page;
        // Bindings of the paths that go on after the statement; unset when the try block, and the
        // catch clause if there is one, left the function.
        std::optional<FrameBindings> after;
        if (outcome == Outcome::Continues)
            after = tried;
        if (auto clause = t.one(statement, "catchClause"); clause != no_node) {
            // An exception can strike before or after an assignment in the try block, so the
            // handler starts from both states merged.
            auto caught = FrameBindings::merge(s, tried);
            auto c = analyze(t.one(clause, "block"), caught);
            if (c == Outcome::Page)
                return Outcome::Page;
            if (c == Outcome::Continues)
                after = after ? FrameBindings::merge(*after, caught) : caught;
        }
        auto finally = t.one(statement, "finallyBlock");
        if (finally == no_node) {
            if (!after)
                return Outcome::NoPage;
            s = *after;
            return Outcome::Continues;
        }
        // A finally block also runs when the other blocks have returned or thrown. With no
        // continuing path, it starts from the merged states before and after the try block.
        auto last = after ? *after : FrameBindings::merge(s, tried);
        auto f = analyze(finally, last);
        // A return or throw in the finally block replaces what the earlier blocks did, so its
        // outcome is taken.
        if (f != Outcome::Continues)
            return f;
        // The finally block completed, but the earlier return or throw still stands.
        if (!after)
            return Outcome::NoPage;
        s = last;
        return Outcome::Continues;
    }

    // The props are the first parameter; a function without parameters starts with no bindings. An
    // arrow with an expression body returns that expression, so it is judged directly. A block
    // body that can run off its end yields Continues, which is not Page and so counts as not
    // placing it.
    bool places_page(NodeId function) {
        FrameBindings s;
        auto parameters = t.in(function, "parameters");
        if (!parameters.empty())
            bind_props_pattern(t.one(parameters[0], "name"), s);
        auto body = t.one(function, "body");
        if (body == no_node)
            return false;
        if (!t.is(body, "Block"))
            return renders_page(body, s);
        return statements(t.in(body, "statements"), s) == Outcome::Page;
    }
};

struct Span {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

Span span_of(Tree const& t, NodeId id) { return {t.node(id).start, t.node(id).end}; }

bool has_modifier(Tree const& t, NodeId statement, std::string_view kind) {
    for (auto modifier : t.in(statement, "modifiers"))
        if (t.kind(modifier) == kind)
            return true;
    return false;
}

// Looks through the top-level statements only, node 0 being the root. It matches a function
// declaration or a variable initialised with a function, exported or not; a variable of that name
// holding something else is passed over.
std::optional<Span> function_named(Tree const& t, std::string_view name) {
    for (auto s : t.in(0, "statements")) {
        if (t.is(s, "VariableStatement")) {
            for (auto declaration : t.in(t.one(s, "declarationList"), "declarations")) {
                auto target = t.one(declaration, "name");
                if (!t.is(target, "Identifier") || t.value(target) != name)
                    continue;
                auto value = t.unwrapped(t.one(declaration, "initializer"));
                if (t.is(value, "ArrowFunction") || t.is(value, "FunctionExpression"))
                    return span_of(t, value);
            }
        } else if (t.is(s, "FunctionDeclaration") && t.value(t.one(s, "name")) == name) {
            return span_of(t, s);
        }
    }
    return std::nullopt;
}

// The local name an export list (not a re-export) gives under an exported name.
std::optional<std::string_view> exported_as(Tree const& t, std::string_view exported) {
    for (auto s : t.in(0, "statements")) {
        if (!t.is(s, "ExportDeclaration") || t.one(s, "moduleSpecifier") != no_node)
            continue;
        for (auto spec : t.in(t.one(s, "exportClause"), "elements")) {
            if (t.value(t.one(spec, "name")) != exported)
                continue;
            // In `export { Shell as Frame }` the name is `Frame` and the property name is `Shell`,
            // so asking for `Frame` gives `Shell`. Without `as` there is no property name and the
            // exported name is the local one.
            auto local = t.one(spec, "propertyName");
            return t.value(local == no_node ? t.one(spec, "name") : local);
        }
    }
    return std::nullopt;
}

// `export default` rather than `export =`, which the parser gives the same node.
bool is_export_default(Tree const& t, std::string_view text, NodeId statement) {
    auto rest = text.substr(t.node(statement).start);
    if (!rest.starts_with("export"))
        return false;
    // Drops the six letters of `export`. The next word then tells the forms apart: `export default
    // Shell` goes on with `default`, `export = Shell` with `=`.
    rest.remove_prefix(6);
    auto word = rest.find_first_not_of(" \t\r\n");
    return word != std::string_view::npos && rest.substr(word).starts_with("default");
}

// Resolves three spellings to a function's span: `export default function`, `export default`
// followed by a function or the name of one, and `export { Shell as default }`. A name is looked
// up among the file's own top-level functions, so an imported one gives nothing.
std::optional<Span> default_export(Tree const& t, std::string_view text) {
    for (auto s : t.in(0, "statements")) {
        if (t.is(s, "FunctionDeclaration") && has_modifier(t, s, "ExportKeyword") && has_modifier(t, s, "DefaultKeyword"))
            return span_of(t, s);
        if (t.is(s, "ExportAssignment") && is_export_default(t, text, s)) {
            auto value = t.one(s, "expression");
            if (t.is(value, "ArrowFunction") || t.is(value, "FunctionExpression"))
                return span_of(t, value);
            if (t.is(value, "Identifier"))
                return function_named(t, t.value(value));
            if (t.is(value, "ParenthesizedExpression")) {
                auto inner = bare(t, value);
                if (t.is(inner, "ArrowFunction") || t.is(inner, "FunctionExpression"))
                    return span_of(t, inner);
                if (t.is(inner, "Identifier"))
                    return function_named(t, t.value(inner));
                return std::nullopt;
            }
            continue;  // a call, an object or a class is not a frame function
        }
        if (t.is(s, "ExportDeclaration") && t.one(s, "moduleSpecifier") == no_node) {
            for (auto spec : t.in(t.one(s, "exportClause"), "elements")) {
                if (t.value(t.one(spec, "name")) != "default")
                    continue;
                auto local = t.one(spec, "propertyName");
                return function_named(t, t.value(local == no_node ? t.one(spec, "name") : local));
            }
        }
    }
    return std::nullopt;
}

}

// The frame may be given by name, as the default export or as a span already known. All three
// become a span first, and the node loop then matches on positions alone.
std::vector<Diagnostic> frame_problems(syntax::Frontend& frontend, files::Source const& source, FrameFunction const& which) {
    auto tree = frontend.tree(source.text, source.path.ends_with(".tsx"));
    // A tree with parse errors may not reflect what was written, so no frame problems are reported
    // from it.
    if (!tree || std::any_of((*tree)->parse.begin(), (*tree)->parse.end(), [](auto const& f) { return f.error; }))
        return {};
    auto const& t = **tree;
    std::optional<Span> function;
    if (auto named = std::get_if<FrameNamed>(&which)) {
        function = function_named(t, named->name);
        // The name may exist only in an export list, so a failed direct lookup is retried with the
        // local name behind it.
        if (!function)
            if (auto local = exported_as(t, named->name))
                function = function_named(t, *local);
    } else if (std::holds_alternative<FrameDefault>(which)) {
        function = default_export(t, source.text);
    } else {
        auto const& span = std::get<FrameSpan>(which);
        function = Span{span.start, span.end};
    }
    if (!function)
        return {};

    std::vector<Diagnostic> out;
    auto pages = kit_imports::local_names(t, "Page");
    bool placed = false;
    bool found = false;
    Judge judge{t};
    // A single pass does both checks: it reports each Page element drawn within the function's
    // span and judges the node that is the function itself. Node 0, the root, is skipped.
    for (NodeId i = 1; i < t.nodes.size(); ++i) {
        auto const& n = t.node(i);
        bool inside = n.start >= function->start && n.end <= function->end;
        // Opening tags are matched, not whole elements, so `<Page>...</Page>` is reported once.
        if (inside && (t.is(i, "JsxOpeningElement") || t.is(i, "JsxSelfClosingElement"))) {
            auto name = t.one(i, "tagName");
            if (t.is(name, "Identifier") && holds(pages, t.value(name)))
                out.push_back(Diagnostic::at(source.path, source.text, n.start, std::string(m::frame_draws_page)));
        }
        // The span must match exactly, so functions nested inside the frame are not judged in its
        // place.
        if (!placed && is_function(t, i) && n.start == function->start && n.end == function->end) {
            found = true;
            placed = judge.places_page(i);
        }
    }
    // `found` keeps quiet when no function has the given span. The depth flag is checked as well
    // because `record_effects` stops silently at the bound, which can leave bindings incomplete
    // without making the answer Page.
    if (found && !placed && !judge.too_deep)
        out.push_back(Diagnostic::at(source.path, source.text, function->start, std::string(m::frame_places_nothing)));
    return out;
}

}
