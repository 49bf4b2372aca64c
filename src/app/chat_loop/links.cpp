/*
 * Checks the page links in a reply against the apps and pages of a space. checked goes through the
 * links found, and read_target takes each one apart and returns either a usable link or a sentence
 * saying what is wrong with it. The sentences tell how to write the link correctly where they can,
 * so the text of an error matters as much as the failure.
 */
#include "app/chat_loop/links.h"

#include "app/chat/transcript.h"
#include "core/white_space.h"

namespace zorv_mac::chat_loop::links {

namespace pages = zorv_core::pages;

namespace {

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string_view kind_word(pages::ParamKind kind) {
    switch (kind) {
    case pages::ParamKind::Number: return "a number";
    case pages::ParamKind::String: return "a string";
    case pages::ParamKind::Boolean: return "true or false";
    }
    return "a string";
}

// The link a target stands for, or the problem with it.
zorv_core::Result<pages::PageLink, std::string> read_target(std::string const& target, Lookup const& space) {
    // The target must start with the five characters of "zorv:"; substr throws on a shorter one.
    // "zorv:tracker/issue?id=12" gives the app "tracker", the page "issue" and the query "id=12".
    auto rest = std::string_view(target).substr(5);  // after "zorv:"
    auto question = rest.find('?');
    auto path = rest.substr(0, question);
    std::optional<std::string_view> query;
    if (question != std::string_view::npos)
        query = rest.substr(question + 1);
    auto slash = path.find('/');
    auto app = std::string(path.substr(0, slash));
    std::optional<std::string> page;
    // A slash with nothing after it names no page, so "zorv:tracker/" is the same as
    // "zorv:tracker".
    if (slash != std::string_view::npos && slash + 1 < path.size())
        page = std::string(path.substr(slash + 1));
    if (app.empty())
        return zorv_core::make_unexpected(in_quotes(target) + " names no app: write zorv:app/page, as zorv:tracker/issue?id=12");
    // Without a has_app function no app is known, and every link is refused.
    if (!space.has_app || !space.has_app(app))
        return zorv_core::make_unexpected("there is no app " + in_quotes(app) + " in this space");
    // An app with no declared pages is treated as declaring none, so a link to the app itself
    // still works, while one to a page fails below.
    auto declared = space.pages ? space.pages(app).value_or(pages::AppPages{}) : pages::AppPages{};
    if (!page) {
        // Even a bare "?" counts as a query here, because query is then set, though empty.
        if (query)
            return zorv_core::make_unexpected(in_quotes(target) + " gives params without a page: write zorv:" + app +
                                              "/page?param=value");
        return pages::PageLink{app, std::nullopt, {}};
    }
    auto const* spec = declared.page(*page);
    if (!spec)
        return zorv_core::make_unexpected(declared.no_page(*page));
    pages::Params params;
    auto rest_of_query = query.value_or("");
    std::size_t at = 0;
    while (at <= rest_of_query.size()) {
        auto amp = rest_of_query.find('&', at);
        if (amp == std::string_view::npos)
            amp = rest_of_query.size();
        auto part = rest_of_query.substr(at, amp - at);
        at = amp + 1;
        // Empty parts are passed over, so "a=1&&b=2" and a trailing "&" are accepted.
        if (!part.empty()) {
            auto eq = part.find('=');
            // Decoding comes after the split at "&" and "=", so an encoded one inside a value does
            // not divide it. A name without "=" gets an empty value.
            auto name = pages::decoded(part.substr(0, eq));
            auto value = eq == std::string_view::npos ? std::string() : pages::decoded(part.substr(eq + 1));
            auto const* param = spec->param(name);
            if (!param)
                return zorv_core::make_unexpected("the page " + in_quotes(*page) + " takes no param " + name + ": " + spec->takes());
            auto read = pages::read_param(param->kind, value);
            if (!read)
                return zorv_core::make_unexpected("the page " + in_quotes(*page) + " takes " + name + " as " +
                                                  std::string(kind_word(param->kind)) + ", not " + in_quotes(value));
            // A repeated param keeps its first place but takes the last value: "id=1&id=2" leaves
            // one id with 2.
            bool replaced = false;
            for (auto& member : params.members)
                if (member.key == name) {
                    member.value = *read;
                    replaced = true;
                }
            if (!replaced)
                params.add(name, *read);
        }
        if (amp == rest_of_query.size())
            break;
    }
    // The loop has checked each param singly; fit then takes them together against the page, and
    // its result, not params, goes into the link.
    auto fitted = declared.fit(*page, params);
    if (!fitted)
        return zorv_core::make_unexpected(fitted.error());
    return pages::PageLink{app, page, std::move(fitted).value()};
}

}

Checked checked(std::string_view reply, Lookup const& space) {
    Checked out;
    for (auto const& found : pages::page_links_in(zorv_core::white_space::trimmed(reply))) {
        auto link = read_target(found.target, space);
        if (!link) {
            // The app part up to the first "/" or "?", when the space has that app.
            auto rest = std::string_view(found.target).substr(5);
            auto app = std::string(rest.substr(0, rest.find_first_of("/?")));
            std::optional<std::string> named;
            // named is set only for an app the space has, so a bad page or param can still be tied
            // to its app, while an unknown app leaves it empty.
            if (!app.empty() && space.has_app && space.has_app(app))
                named = app;
            out.bad.push_back(Bad{found.target, link.error(), std::move(named)});
            continue;
        }
        bool seen = false;
        // Links that same_link holds equal are kept once, with the title of the first. Bad links
        // are added each time they occur.
        for (auto const& good : out.good)
            seen = seen || model::chat::transcript::same_link(good.link, *link);
        if (!seen)
            out.good.push_back(Good{found.title, std::move(link).value()});
    }
    return out;
}

}
