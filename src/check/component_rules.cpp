/*
 * Finds misuse of the kit's components in one parsed source file. A single pass over the tree's
 * nodes hands each one to the rules for its kind: elements, keys attributes, object properties,
 * calls and colour literals. The rules share a Walk, which maps the file's local names back to kit
 * names and collects messages with their source offsets; the pass ends by sorting them. Rules
 * about context climb from a node through its parents until an ancestor settles the matter.
 */
#include "check/component_rules.h"

#include "check/component_rules_messages.h"
#include "check/kit_imports.h"
#include "check/wording.h"
#include "core/keys.h"
#include "core/links.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_check::component_rules {

namespace m = component_rules_messages;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;
using wording::filled;

namespace {

struct Color {
    std::string_view component, prop, key;  // an empty key stands for any
};
// A row with a key allows the colour only under that property: a Chart's series takes it as color,
// but not as fill. color_problems reports a hex code in a kit component's attribute that matches
// no row.
constexpr std::array<Color, 12> shows_a_picked_color = {{
    {"Swatch", "color", ""}, {"Badge", "color", ""}, {"Icon", "color", ""}, {"Tile", "color", ""}, {"Avatar", "color", ""},
    {"Chart", "series", "color"}, {"ColorPicker", "value", ""}, {"ColorPicker", "swatches", ""}, {"Canvas", "shapes", "color"},
    {"Canvas", "shapes", "fill"}, {"Canvas", "shapes", "stroke"}, {"Canvas", "ink", "color"},
}};
constexpr std::array<std::string_view, 10> transforms = {"skew",  "skewX",  "skewY",   "scale",   "scaleX",
                                                         "scaleY", "rotate", "rotateX", "rotateY", "rotateZ"};

// Local name to kit name of every named, not type-only import from "zorv".
std::map<std::string, std::string> kit_components(Tree const& t) {
    std::map<std::string, std::string> out;
    for (auto& import : kit_imports::of(t))
        out[std::move(import.local)] = std::move(import.kit);
    return out;
}

// A name that is no plain identifier gives an empty view, which matches none of the attribute
// names the rules compare with.
std::string_view attribute_name(Tree const& t, NodeId attribute) {
    auto name = t.one(attribute, "name");
    return t.is(name, "Identifier") ? t.value(name) : std::string_view();
}

// The children of an element, with a fragment child's children counted as its own.
void children_of(Tree const& t, NodeId element, std::vector<NodeId>& out, std::size_t depth = 0) {
    // Bounds the recursion; what lies in fragments nested deeper than this is left out of the
    // list.
    if (depth > syntax::max_walk_depth)
        return;
    for (auto child : t.in(element, "children")) {
        if (t.is(child, "JsxFragment"))
            children_of(t, child, out, depth + 1);
        else
            out.push_back(child);
    }
}

// An element with a closing tag keeps its tag name and attributes in a child node, while a
// self-closing one holds them itself. Going through here lets the rules treat both alike.
NodeId opening_of(Tree const& t, NodeId element) {
    return t.is(element, "JsxElement") ? t.one(element, "openingElement") : element;
}

// A dotted tag such as a.b gives an empty view, so it is not looked up by its last part.
std::string_view tag_of(Tree const& t, NodeId element) {
    auto tag = t.one(opening_of(t, element), "tagName");
    return t.is(tag, "Identifier") ? t.value(tag) : std::string_view();
}

// Empty text counts as blank too. The line breaks and indentation between tags are text nodes, and
// the child rules must not take them for content.
bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// Accepts '#' with 3, 4, 6 or 8 hex digits, so #12345 is no colour. This looks at the form alone;
// color_problems decides by the place.
bool is_hex_color(std::string_view text) {
    if (text.empty() || text[0] != '#')
        return false;
    auto digits = text.substr(1);
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Whether the app view draws a colour code written so where a picked colour shows: six
// digits everywhere, eight (with alpha) on a canvas, three on a colour picker.
bool readable_picked_color(std::string_view component, std::string_view code) {
    // Expects a code that passed is_hex_color, since the subtraction counts on the leading '#'. So
    // #f00 has three digits and passes only for a ColorPicker; a four-digit code passes nowhere.
    auto const digits = code.size() - 1;
    return digits == 6 || (component == "Canvas" && digits == 8) || (component == "ColorPicker" && digits == 3);
}

// Gives the reason a shortcut is refused, or nothing when it may be used. Text that does not parse
// returns the parser's own error; a shortcut Zorv keeps for itself gets a message naming its use.
std::optional<std::string> refused_keys(std::string_view text) {
    auto shortcut = zorv_core::keys::Shortcut::parse(text);
    if (!shortcut)
        return shortcut.error();
    if (auto what = shortcut->taken_by_zorv())
        return filled(m::kept_shortcut, {{"text", text}, {"symbols", shortcut->symbols()}, {"what", *what},
                                         {"kept", zorv_core::keys::zorv_shortcut_symbols()}});
    return std::nullopt;
}

// The walk over one file's tree: the kit's components by the names the file imports them
// under, and the problems found so far, each at the start of its node.
struct Walk {
    Tree const& t;
    // The source the tree was parsed from; node start and end are offsets into it.
    std::string_view text;
    std::map<std::string, std::string> kit;
    std::vector<std::pair<std::uint32_t, std::string>> out;
    void add(NodeId at, std::string message) { out.emplace_back(t.node(at).start, std::move(message)); }
    // The view points into the map's string, so kit must stay unchanged while the rules run. A
    // name not imported from the kit gives an empty view.
    std::string_view kit_name(std::string_view local) const {
        auto found = kit.find(std::string(local));
        return found == kit.end() ? std::string_view() : std::string_view(found->second);
    }
};

// A kit element's own rules: what a canvas, a player, tabs and a popover hold.
void element_problems(Walk& w, NodeId i) {
    auto const& t = w.t;
    auto add = [&](NodeId at, std::string message) { w.add(at, std::move(message)); };
    auto kit_name = [&](std::string_view local) { return w.kit_name(local); };
    auto text = w.text;
    auto opening = opening_of(t, i);
    auto local = tag_of(t, i);
    auto name = kit_name(local);
    auto attributes = t.in(t.one(opening, "attributes"), "properties");
    auto has = [&](std::string_view a) {
        return std::any_of(attributes.begin(), attributes.end(), [&](NodeId n) { return attribute_name(t, n) == a; });
    };
    // A spread may bring attributes that cannot be seen here, so rules about a missing attribute
    // hold back when there is one.
    bool spread = std::any_of(attributes.begin(), attributes.end(), [&](NodeId n) { return t.is(n, "JsxSpreadAttribute"); });
    std::vector<NodeId> children;
    children_of(t, i, children);
    if (name == "Canvas") {
        bool drawn = std::any_of(children.begin(), children.end(), [&](NodeId c) {
            if (t.is(c, "JsxText"))
                return !blank(t.value(c));
            // Braces with no expression, as around a comment, draw nothing and are allowed.
            if (t.is(c, "JsxExpression"))
                return t.one(c, "expression") != no_node;
            return true;
        });
        if (drawn)
            add(i, std::string(m::canvas_children));
        if (!spread && has("ink") && !has("onStroke"))
            add(i, std::string(m::canvas_ink));
    }
    if (name == "Audio" || name == "Video") {
        // Reports controls={false} only when neither a playing attribute nor a spread is present.
        // Either one, before or after controls, sets ended and silences the rule.
        bool without_controls = false, ended = false;
        for (auto a : attributes) {
            if (t.is(a, "JsxSpreadAttribute") || attribute_name(t, a) == "playing") {
                ended = true;
                break;
            }
            if (attribute_name(t, a) == "controls") {
                auto value = t.one(a, "initializer");
                without_controls = t.is(value, "JsxExpression") && t.is(t.one(value, "expression"), "FalseKeyword");
            }
        }
        if (!ended && without_controls)
            add(i, filled(m::media_no_controls, {{"name", local}}));
    }
    if (name == "Tabs") {
        // Children in braces fall through both branches, since what they produce is not known
        // here. Tabs inside a fragment are fine, as children_of has already lifted them out.
        for (auto c : children) {
            if (t.is(c, "JsxText") && !blank(t.value(c)))
                add(c, std::string(m::text_in_tabs));
            else if ((t.is(c, "JsxElement") || t.is(c, "JsxSelfClosingElement")) && kit_name(tag_of(t, c)) != "Tab") {
                // The tag is cut from the source text, so a dotted name appears whole in the
                // message where tag_of would give nothing.
                auto tag = t.one(opening_of(t, c), "tagName");
                auto const& n = t.node(tag);
                add(c, filled(m::element_in_tabs, {{"tag", text.substr(n.start, n.end - n.start)}}));
            }
        }
    } else {
        // This also runs for plain elements, whose kit name is empty, so a Tab directly in a div
        // is reported.
        for (auto c : children)
            if ((t.is(c, "JsxElement") || t.is(c, "JsxSelfClosingElement")) && kit_name(tag_of(t, c)) == "Tab")
                add(c, std::string(m::tab_outside));
    }
    if (name == "Popover") {
        std::size_t count = 0;
        bool other = false;
        // Reads the direct children rather than children_of, so a fragment counts as one child
        // whatever it holds.
        for (auto c : t.in(i, "children")) {
            if (t.is(c, "JsxText"))
                count += blank(t.value(c)) ? 0 : 1;
            else if (t.is(c, "JsxExpression"))
                other = other || t.one(c, "expression") != no_node;
            else
                ++count;
        }
        // An expression may yield any number of children, so its presence silences the rule. With
        // a lone button count is 1 and the popover is reported; with a button and a panel it is 2
        // and passes.
        if (!other && count <= 1)
            add(i, filled(m::popover_children, {{"name", local}}));
    }
}

// A keys attribute that names a refused shortcut.
void keys_problems(Walk& w, NodeId i) {
    auto const& t = w.t;
    auto add = [&](NodeId at, std::string message) { w.add(at, std::move(message)); };
    auto value = t.one(i, "initializer");
    // Only a plain quoted value is read; one given in braces is a JsxExpression and is passed
    // over.
    if (t.is(value, "StringLiteral"))
        if (auto reason = refused_keys(t.value(value)))
            add(value, filled(m::shortcut_keys, {{"reason", *reason}}));
}

// A property of an object: a motion repeated forever, a menu's refused shortcut, a
// transform animated where only the kit moves things.
void property_problems(Walk& w, NodeId i) {
    auto const& t = w.t;
    auto add = [&](NodeId at, std::string message) { w.add(at, std::move(message)); };
    auto key = t.one(i, "name");
    if (!t.is(key, "Identifier") && !t.is(key, "StringLiteral"))
        return;
    auto name = t.value(key);
    auto value = t.unwrapped(t.one(i, "initializer"));
    // Two spellings count as endless: Infinity and Number.POSITIVE_INFINITY. A finite number
    // passes.
    if (name == "repeat" && ((t.is(value, "Identifier") && t.value(value) == "Infinity") ||
                             (t.is(value, "PropertyAccessExpression") && t.value(t.one(value, "name")) == "POSITIVE_INFINITY" &&
                              t.value(t.one(value, "expression")) == "Number")))
        add(value, std::string(m::repeat_forever));
    if (t.is(key, "Identifier") && name == "shortcut" && t.is(value, "StringLiteral"))
        if (auto reason = refused_keys(t.value(value)))
            add(value, filled(m::menu_shortcut, {{"reason", *reason}}));
    if (std::find(transforms.begin(), transforms.end(), name) != transforms.end()) {
        // The property's name alone proves nothing, so the climb looks for an enclosing motion
        // attribute or start call. Other attributes do not stop it: a rotate under style climbs on
        // and is reported only if such an ancestor is found.
        for (auto up = t.node(i).parent; up != no_node; up = t.node(up).parent) {
            if (t.is(up, "JsxAttribute")) {
                auto a = attribute_name(t, up);
                if (a == "animate" || a == "enter" || a == "exit" || a == "lift") {
                    // Scale is the one transform a lift may use: lift={{ scale: 1.1 }} passes,
                    // while the same object under animate is reported. The climb ends here either
                    // way, so a property is reported at most once.
                    if (!(a == "lift" && name == "scale"))
                        add(i, std::string(m::no_transform));
                    break;
                }
            }
            if (t.is(up, "CallExpression")) {
                auto callee = t.unwrapped(t.one(up, "expression"));
                // Matches a start method on whatever object it is called, so x.start({ rotate: 90
                // }) is reported.
                if (t.is(callee, "PropertyAccessExpression") && t.value(t.one(callee, "name")) == "start") {
                    add(i, std::string(m::no_transform));
                    break;
                }
            }
        }
    }
}

// A call of openLink with a written address that is no web address.
void call_problems(Walk& w, NodeId i) {
    auto const& t = w.t;
    auto add = [&](NodeId at, std::string message) { w.add(at, std::move(message)); };
    auto kit_name = [&](std::string_view local) { return w.kit_name(local); };
    auto callee = t.unwrapped(t.one(i, "expression"));
    auto args = t.in(i, "arguments");
    // The callee goes through the import map, so an openLink imported under another name is still
    // found, and a local function of that name is not. Only a literal can be judged here; a
    // template with substitutions is left alone.
    if (t.is(callee, "Identifier") && kit_name(t.value(callee)) == "openLink" && !args.empty() &&
        (t.is(args[0], "StringLiteral") || t.is(args[0], "NoSubstitutionTemplateLiteral")))
        if (auto web = zorv_core::links::web_address(t.value(args[0])); !web)
            add(args[0], web.error() + ".");
}

// A colour code given where the kit shows no picked colour.
void color_problems(Walk& w, NodeId i) {
    auto const& t = w.t;
    auto add = [&](NodeId at, std::string message) { w.add(at, std::move(message)); };
    auto kit_name = [&](std::string_view local) { return w.kit_name(local); };
    // Walk up to the attribute the colour is given to.
    std::optional<std::string> key;
    // Trails one step below up, so that t.field(from) tells which part of the parent the climb
    // came from.
    NodeId from = i;
    for (auto up = t.node(i).parent; up != no_node; from = up, up = t.node(up).parent) {
        auto k = t.kind(up);
        // These wrappers pass the value on unchanged or hold it inside an array or object, so the
        // climb goes through them.
        if (k == "ArrayLiteralExpression" || k == "ObjectLiteralExpression" || k == "ParenthesizedExpression" ||
            k == "JsxExpression" || k == "AsExpression" || k == "SatisfiesExpression" || k == "NonNullExpression")
            continue;
        if (k == "BinaryExpression") {
            auto op = t.kind(t.one(up, "operatorToken"));
            if (op == "BarBarToken" || op == "AmpersandAmpersandToken" || op == "QuestionQuestionToken")
                continue;
            break;
        }
        if (k == "PropertyAssignment") {
            // A code used as the property's name is not a colour being given.
            if (t.field(from) != "initializer")
                break;
            // The innermost identifier key wins: in { fill: { color: "#ff0000" } } the key is
            // color, and fill does not replace it.
            if (!key && t.is(t.one(up, "name"), "Identifier"))
                key = std::string(t.value(t.one(up, "name")));
            continue;
        }
        if (k == "ConditionalExpression") {
            // The condition is only tested; either branch may become the value.
            if (t.field(from) == "condition")
                break;
            continue;
        }
        if (k == "JsxAttribute") {
            auto attribute = attribute_name(t, up);
            // The attribute's parent is the attribute list, and the list's parent is the opening
            // tag that carries the component's name.
            auto attributes = t.node(up).parent;
            auto opening = attributes == no_node ? no_node : t.node(attributes).parent;
            auto tag = t.one(opening, "tagName");
            auto component = t.is(tag, "Identifier") ? kit_name(t.value(tag)) : std::string_view();
            // Attributes of plain elements and of components from elsewhere are not judged here.
            if (attribute.empty() || component.empty())
                break;
            // For series={[{ color: "#ff0000" }]} on a Chart the key is color and the row matches.
            // With fill as the key no row does, and the place reads "the fill of a Chart's
            // series".
            bool shown = std::any_of(shows_a_picked_color.begin(), shows_a_picked_color.end(), [&](Color const& c) {
                return c.component == component && c.prop == attribute && (c.key.empty() || (key && *key == c.key));
            });
            auto place = key ? "the " + *key + " of a " + std::string(component) + "'s " + std::string(attribute)
                             : std::string(component) + "'s " + std::string(attribute);
            if (!shown)
                add(i, filled(m::color_code, {{"colour", t.value(i)}, {"place", place}}));
            else if (!readable_picked_color(component, t.value(i)))
                add(i, filled(m::picked_color_form, {{"colour", t.value(i)}, {"place", place}}));
            break;
        }
        // Any other parent, such as a call or a variable's declaration, hides where the colour
        // ends up, so nothing is reported.
        break;
    }
}

}

std::vector<std::pair<std::uint32_t, std::string>> problems(Tree const& t, std::string_view text) {
    Walk w{t, text, kit_components(t), {}};
    for (NodeId i = 1; i < t.nodes.size(); ++i) {
        auto kind = t.kind(i);
        if (kind == "JsxElement" || kind == "JsxSelfClosingElement")
            element_problems(w, i);
        else if (kind == "JsxAttribute" && attribute_name(t, i) == "keys")
            keys_problems(w, i);
        else if (kind == "PropertyAssignment")
            property_problems(w, i);
        else if (kind == "CallExpression")
            call_problems(w, i);
        // Tested apart from the chain above, because a colour is found from the literal itself and
        // then traced outward.
        if ((kind == "StringLiteral" || kind == "NoSubstitutionTemplateLiteral") && is_hex_color(t.value(i)))
            color_problems(w, i);
    }
    // Messages may sit on a child of the visited node, so the order found is not the order in the
    // source. The stable sort keeps messages at the same offset as they were added: a Canvas's
    // children before its ink.
    std::stable_sort(w.out.begin(), w.out.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    return std::move(w.out);
}

}
