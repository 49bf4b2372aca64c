/*
 * Turns an Author into its text and back, choosing the alternative by prefix. The prefixes are
 * spelled out in both directions, so text and read, like asker_text and read_asker, have to change
 * together. An app's asker uses the same scheme one level deep, since an asker holds no asker of
 * its own.
 */
#include "core/author.h"

#include "core/overloaded.h"

namespace zorv_core::author {

namespace {

// Written and searched for with both spaces, so an app id merely containing "asked by" at its
// start or end is not split.
constexpr std::string_view asked_by = " asked by ";

std::string asker_text(Asker const& asker) {
    return std::visit(Overloaded{
        [](asker::App const& a) { return "app:" + a.app; },
        [](asker::Mcp const& a) { return "mcp:" + a.client; },
        [](asker::Agent const& a) { return "agent:" + a.agent; }}, asker);
}

// The rest of `text` after `prefix`, when it begins so.
std::optional<std::string> after(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    return std::string(text.substr(prefix.size()));
}

std::optional<Asker> read_asker(std::string_view text) {
    if (auto rest = after(text, "app:"))
        return asker::App{std::move(*rest)};
    if (auto rest = after(text, "mcp:"))
        return asker::Mcp{std::move(*rest)};
    if (auto rest = after(text, "agent:"))
        return asker::Agent{std::move(*rest)};
    return std::nullopt;
}

// Takes what follows "app:". "notes asked by mcp:desk" gives the app "notes" with the asker Mcp
// "desk"; "notes asked by bob" gives nothing at all, rather than an app whose asker was silently
// dropped.
std::optional<Author> read_app(std::string_view rest) {
    auto const at = rest.find(asked_by);
    if (at == std::string_view::npos)
        return App{std::string(rest), std::nullopt};
    auto asker = read_asker(rest.substr(at + asked_by.size()));
    if (!asker)
        return std::nullopt;
    return App{std::string(rest.substr(0, at)), std::move(asker)};
}

}

std::string text(Author const& author) {
    // There is no catch-all case, so a new alternative in Author does not compile until it is
    // given a text here.
    return std::visit(Overloaded{
        [](Person const& a) { return "person:" + a.member; },
        [](Agent const& a) { return "agent:" + a.agent; },
        [](Mcp const& a) { return "mcp:" + a.client; },
        [](App const& a) { return "app:" + a.app + (a.asker ? std::string(asked_by) + asker_text(*a.asker) : ""); },
        [](Housekeeping const&) { return std::string("zorv:host"); }}, author);
}

std::optional<Author> read(std::string_view text) {
    // What follows the prefix is not kept: "zorv:other" also reads as the host, and text writes it
    // back as "zorv:host".
    if (text.starts_with("zorv:"))
        return Housekeeping{};
    if (text.starts_with("app:"))
        return read_app(text.substr(4));
    if (auto rest = after(text, "person:"))
        return Person{std::move(*rest)};
    if (auto rest = after(text, "agent:"))
        return Agent{std::move(*rest)};
    if (auto rest = after(text, "mcp:"))
        return Mcp{std::move(*rest)};
    return std::nullopt;
}

Author app(std::string app_id, std::optional<std::string> asker_app) {
    // An asker that is present but empty still counts as one, unless the app id is empty too.
    if (!asker_app || *asker_app == app_id)
        return App{std::move(app_id), std::nullopt};
    return App{std::move(app_id), asker::App{std::move(*asker_app)}};
}

bool is_housekeeping(std::string_view text) {
    auto const author = read(text);
    return author && std::holds_alternative<Housekeeping>(*author);
}

}
