/*
 * Builds the palette's list in one pass, group by group, so the order of the pushes is the order
 * shown. The typed text is trimmed, then lowercased for matching labels, while the chat offers
 * keep its original case. Found rows come from the caller's search and aren't matched again here.
 */
#include "app/live/palette.h"

#include "app/live/text.h"

#include "core/white_space.h"

namespace zorv_mac::live::palette {

Entry app_entry(workspace::AppEntry const& app, home::IconKnown const& known) {
    auto const& manifest = app.manifest;
    // With no known function given, every icon is accepted; otherwise one it rejects becomes
    // "grid".
    auto icon = !known || known(manifest.icon) ? manifest.icon : "grid";
    return {pick::App{manifest.id}, manifest.name, mark::Tile{manifest.color, icon}, std::nullopt, 0};
}

std::vector<Entry> entries(workspace::Workspace const& workspace, std::vector<Conversation> const& conversations,
                           std::string_view open_space, std::string_view typed,
                           std::vector<zorv_core::host::FoundRow> const& found, home::IconKnown const& known) {
    auto trimmed = std::string(zorv_core::white_space::trimmed(typed));
    auto query = text::lower(trimmed);
    auto matches = [&](std::string const& label) { return query.empty() || text::lower(label).find(query) != std::string::npos; };
    // Null when no space has this id; then no apps or found rows are listed, and every space
    // counts as another space.
    auto const* open = workspace.find(open_space);

    std::vector<Entry> places;
    places.push_back({pick::Home{}, "Home", mark::Icon{"home"}, std::nullopt, 0});
    places.push_back({pick::Chat{}, "Chat", mark::Icon{"chat"}, std::nullopt, 0});
    if (open)
        for (auto const& app : open->apps)
            places.push_back(app_entry(app, known));
    places.push_back({pick::Settings{}, "Settings", mark::Icon{"sliders"}, std::nullopt, 0});

    std::vector<Entry> out;
    for (auto& place : places)
        if (matches(place.label))
            out.push_back(std::move(place));
    std::size_t shown = 0;
    for (auto const& conversation : conversations) {
        // The limit of five holds only while nothing is typed; a query lists every matching
        // conversation.
        if (query.empty() && shown == 5)
            break;
        if (!matches(conversation.title))
            continue;
        out.push_back({pick::Conversation{conversation.id}, conversation.title, mark::Tile{conversation.color, conversation.icon}, std::nullopt, 1});
        ++shown;
    }
    if (!trimmed.empty() && open)
        for (auto const& row : found)
            if (auto const* app = open->app(row.app)) {
                // Reuses the app's entry for its checked mark. Rows whose app isn't in the open
                // space are skipped.
                auto entry = app_entry(*app, known);
                out.push_back({pick::Row{row.app, row.table, row.title, row.row}, row.title, entry.mark, app->manifest.name, 2});
            }
    for (auto const& space : workspace.spaces)
        if (&space != open && matches(space.name))
            out.push_back({pick::Space{space.id}, space.name, mark::Letter{space.letter, space.color}, std::nullopt, 3});
    // The open space's offer comes first. Typing " Hi " matches labels against "hi" but offers to
    // send "Hi".
    if (!trimmed.empty()) {
        auto offer = [&](workspace::Space const& space) {
            out.push_back({pick::ChatIn{trimmed, space.id}, "Chat in " + space.name, mark::Letter{space.letter, space.color}, std::nullopt, 4});
        };
        if (open)
            offer(*open);
        for (auto const& space : workspace.spaces)
            if (&space != open)
                offer(space);
    }
    return out;
}

}
