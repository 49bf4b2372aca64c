/*
 * Collects from the space everything one message needs before it becomes a prompt. The calls go to
 * `Place` one after another on the calling thread, and nothing is kept between two messages. What
 * can't be read is left empty in the result instead of failing the whole prompt.
 */
#include "app/chat_loop/prompt_facts.h"

#include "app/chat/pointing.h"
#include "app/chat_loop/place.h"

namespace zorv_mac::chat_loop {

namespace {

// What the person points at with @ in the text, as told to the agent; none when the space's
// apps can't be read.
std::optional<std::string> pointed_in(Place& space, std::string const& text) {
    auto apps = space.apps();
    if (!apps)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> named;
    for (auto const& app : *apps)
        named.emplace_back(app.id, app.name);
    // An app whose pages can't be read gives none, not an empty list, so it differs from an app
    // that has no pages.
    auto targets = model::chat::pointing::targets_of(named, [&](std::string const& id) -> std::optional<std::vector<std::string>> {
        auto declared = space.pages(id);
        if (!declared)
            return std::nullopt;
        std::vector<std::string> names;
        for (auto const& page : declared->pages)
            names.push_back(page.name);
        return names;
    });
    return model::chat::pointing::told_to_agent(model::chat::pointing::pointed_at(text, targets));
}

}

std::pair<PromptParts, PromptPictures> prompt_facts(Place& space, Said const& said, bool remind,
                                                    std::optional<std::string> const& about,
                                                    zorv_host::data_host::PictureLimits const& limits) {
    PromptParts parts;
    parts.text = said.text;
    if (remind) {
        // Stays empty without `about`, or when the space no longer knows that app; the reminder is
        // then asked for without an app.
        std::optional<AppFacts> facts;
        if (about)
            facts = space.app(*about);
        parts.reminder = space.reminder(facts);
    }
    parts.pointed = pointed_in(space, said.text);
    parts.language = space.reply_language(said.text);
    PromptPictures pictures;
    // A picture that fails still takes its slot, so copy i belongs to `said.pictures[i]`.
    for (auto const& picture : said.pictures)
        pictures.push_back(space.picture_for_agent(picture, limits));
    return std::pair{std::move(parts), std::move(pictures)};
}

}
