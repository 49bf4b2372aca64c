/*
 * Turns the JSON page declaration into PageSpecs, fits page names and parameters against them, and
 * words the sentences for what doesn't fit. The declaration goes down from AppPages::declared
 * through declared_page to declared_param, and the first error comes straight back up through
 * ZORV_TRY. AppPages::fit works on the finished specs and returns a new set of parameters, leaving
 * the given one as it was. Two paths judge a value: read_param makes one from text, while
 * fits_kind checks one that already has a JSON type.
 */
#include "core/pages.h"

#include "core/format/digits.h"
#include "core/quoted.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorv_core::pages {

namespace {

// Compared by range, so the locale has no say and a byte of a multi-byte UTF-8 character is no
// letter.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_param_name(std::string_view text) {
    if (text.empty() || !(is_ascii_letter(text[0]) || text[0] == '_'))
        return false;
    for (char c : text.substr(1)) {
        if (!is_ascii_letter(c) && !is_digit(c) && c != '_')
            return false;
    }
    return true;
}

// Both tables follow the order of ParamKind: declared_param casts an index in the first to a kind,
// and words indexes the second by kind. A kind added or moved in the enum needs the same change
// here, or a declared "string" would turn into another kind.
constexpr std::string_view kind_texts[] = {"number", "string", "boolean"};
constexpr std::string_view kind_words[] = {"a number", "a string", "true or false"};

std::string_view words(ParamKind kind) { return kind_words[static_cast<int>(kind)]; }

// "id (a number)", "tab (a string, which it can do without)".
std::string description(Param const& param) {
    return param.name + " (" + std::string(words(param.kind)) + (param.optional ? ", which it can do without" : "") + ")";
}

std::string listed_descriptions(std::span<Param const> params) {
    std::vector<std::string> items;
    for (auto const& param : params)
        items.push_back(description(param));
    return listed(items);
}

// An optional sign, then digits only; a text that overflows is no integer.
std::optional<std::int64_t> as_integer(std::string_view text) {
    // The sign is set aside for the digit check: "-5" leaves "5", while "+" leaves nothing and
    // "+-5" leaves "-5", and both of those are refused. A body with digits also means that text
    // isn't empty, so text[0] below is in range.
    auto const body = !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    if (body.empty() || !std::all_of(body.begin(), body.end(), is_digit))
        return std::nullopt;
    auto const digits = text[0] == '+' ? body : text;  // from_chars takes "-" but not "+"
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return n;
}

std::optional<double> as_finite(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))  // "+-1" is no number
            return std::nullopt;
    }
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // The whole text must be read, so "1.5x" is refused here. An empty text passes this test, its
    // end being its start, and is refused by the error code below.
    if (end != text.data() + text.size())
        return std::nullopt;
    // A decimal beyond a double's range leaves `d` unset: too large is no number, too
    // small is still a finite one, which reads as zero.
    if (ec == std::errc::result_out_of_range)
        d = format::c_strtod(std::string(text).c_str(), nullptr);
    else if (ec != std::errc{})
        return std::nullopt;
    // from_chars also reads "inf" and "nan" without an error, and 1e400 comes out of the second
    // reading as infinity: all of them stop here, while 1e-400 goes on as zero.
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// No conversion takes place: the string "5" doesn't fit a number, nor does true. A number may be
// held as a double or as a signed or unsigned 64-bit integer, and just the double can be infinite
// or NaN, which is refused.
bool fits_kind(json::Value const& value, ParamKind kind) {
    switch (kind) {
    case ParamKind::String: return value.is_string();
    case ParamKind::Boolean: return std::holds_alternative<bool>(value.data);
    case ParamKind::Number: break;
    }
    if (auto const* d = std::get_if<double>(&value.data))
        return std::isfinite(*d);
    return std::holds_alternative<std::int64_t>(value.data) || std::holds_alternative<std::uint64_t>(value.data);
}

Result<Param, std::string> declared_param(std::string const& page, json::Member const& member) {
    if (!is_param_name(member.key))
        return make_unexpected("the page " + quoted(page) + " has a param " + quoted(member.key) +
                               ": a param's name is a plain identifier, such as id or tab");
    // Serves both a kind that isn't a string and a string that names no kind; the message shows
    // the value as declared, with its "?".
    auto bad_kind = [&] {
        return make_unexpected("the page " + quoted(page) + " gives its param " + member.key + " the kind " +
                               json::compact(member.value) +
                               ": a kind is \"number\", \"string\" or \"boolean\", with a ? after it when the page can do without it, as \"string?\"");
    };
    auto const* text = member.value.string();
    if (!text)
        return bad_kind();
    std::string_view kind = *text;
    bool const optional = kind.ends_with('?');
    if (optional)
        kind.remove_suffix(1);
    for (std::size_t i = 0; i < std::size(kind_texts); ++i) {
        if (kind == kind_texts[i])
            return Param{member.key, optional, static_cast<ParamKind>(i)};
    }
    return bad_kind();
}

Result<PageSpec, std::string> declared_page(json::Member const& member) {
    if (!is_page_name(member.key))
        return make_unexpected(quoted(member.key) +
                               " can't name a page: a page's name starts with a lowercase letter, followed by letters, "
                               "digits, - or _, such as \"issue\" or \"new-issue\"");
    PageSpec spec{member.key, {}};
    // Null and an empty object come to the same: a page without params.
    if (member.value.is_null())
        return spec;
    auto const* params = member.value.object();
    if (!params)
        return make_unexpected("the page " + quoted(member.key) +
                               " names its params as an object of kinds, as in params: { id: \"number\", tab: \"string?\" }");
    for (auto const& param : params->members)
        spec.params.push_back(ZORV_TRY(declared_param(member.key, param)));
    return spec;
}

}

std::optional<json::Value> read_param(ParamKind kind, std::string_view text) {
    switch (kind) {
    case ParamKind::String: return json::Value(text);
    case ParamKind::Boolean:
        if (text == "true" || text == "false")
            return json::Value(text == "true");
        return std::nullopt;
    case ParamKind::Number: break;
    }
    // Integers go first so that "42" stays an integer and large ones keep all their digits. "1.0"
    // isn't all digits and "9223372036854775808" is one past the signed range, so both are read as
    // doubles below.
    if (auto n = as_integer(text))
        return json::Value(*n);
    if (auto d = as_finite(text))
        return json::Value(*d);
    return std::nullopt;
}

// The pointer reaches into params, so it is good only until that vector is changed or destroyed;
// the same goes for AppPages::page and its pages.
Param const* PageSpec::param(std::string_view wanted) const {
    for (auto const& p : params) {
        if (p.name == wanted)
            return &p;
    }
    return nullptr;
}

std::string PageSpec::takes() const {
    if (params.empty())
        return "it takes none";
    return "it takes " + listed_descriptions(params);
}

Result<AppPages, std::string> AppPages::declared(json::Value const& declaration) {
    auto const* object = declaration.object();
    // Refusing an empty object means that a successful result has at least one page, and so a
    // first page to open at.
    if (!object || object->empty())
        return make_unexpected(std::string(
            "definePages names no page: declare pages as definePages({ issues: Issues, issue: { page: Issue, params: { id: \"number\" } } })"));
    AppPages pages;
    for (auto const& member : object->members)
        pages.pages.push_back(ZORV_TRY(declared_page(member)));
    return pages;
}

PageSpec const* AppPages::page(std::string_view name) const {
    for (auto const& spec : pages) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

std::string AppPages::names() const {
    std::vector<std::string> items;
    for (auto const& spec : pages)
        items.push_back(quoted(spec.name));
    return listed(items);
}

std::string AppPages::no_page(std::string_view name) const {
    auto const start = "there is no page " + quoted(name) + ": ";
    // declared doesn't give an empty list, but a default-constructed AppPages has one.
    if (pages.empty())
        return start + "the app declares no pages";
    if (pages.size() == 1)
        return start + "the only page is " + quoted(pages.front().name);
    return start + "the pages are " + names();
}

std::string AppPages::described() const {
    std::vector<std::string> items;
    for (auto const& spec : pages)
        items.push_back(quoted(spec.name) + (spec.params.empty() ? "" : " taking " + listed_descriptions(spec.params)));
    return listed(items);
}

// Problems are reported in a fixed order: an unknown page, then the first given parameter that is
// unknown or of the wrong kind, then the missing ones. The result keeps the order given, not the
// declared one.
Result<Params, std::string> AppPages::fit(std::string_view name, Params const& given) const {
    auto const* spec = page(name);
    if (!spec)
        return make_unexpected(no_page(name));
    Params result;
    for (auto const& member : given.members) {
        auto const& key = member.key;
        auto const& value = member.value;
        auto const* param = spec->param(key);
        if (!param)
            return make_unexpected("the page " + quoted(spec->name) + " takes no param " + key + ": " + spec->takes());
        // Null for an optional parameter counts as not given: with id a number and tab an optional
        // string, { tab: null, id: 5 } gives { id: 5 }. Null for a required one goes on to
        // fits_kind, which refuses it.
        if (value.is_null() && param->optional)
            continue;
        if (!fits_kind(value, param->kind))
            return make_unexpected("the page " + quoted(spec->name) + " takes " + key + " as " + std::string(words(param->kind)) +
                                   ", not " + json::compact(value));
        result.add(key, value);
    }
    // Gathered before reporting, so that one message names each required parameter still to be
    // given.
    std::vector<Param> missing;
    for (auto const& param : spec->params) {
        if (!param.optional && !result.find(param.name))
            missing.push_back(param);
    }
    if (!missing.empty())
        return make_unexpected("the page " + quoted(spec->name) + " needs " + listed_descriptions(missing));
    return result;
}

std::string listed(std::span<std::string const> items) {
    if (items.empty())
        return "";
    std::string out = items.front();
    for (std::size_t i = 1; i < items.size(); ++i)
        out += (i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

// Stricter than is_param_name on the first character, looser after it: "new-issue" is a page name
// but no param name, and "Issue" or "_id" the reverse.
bool is_page_name(std::string_view text) {
    if (text.empty() || !(text[0] >= 'a' && text[0] <= 'z'))
        return false;
    for (char c : text.substr(1)) {
        if (!is_ascii_letter(c) && !is_digit(c) && c != '-' && c != '_')
            return false;
    }
    return true;
}

}
