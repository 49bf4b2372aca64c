// Spaces and their files: making, editing, removing, choosing and ordering spaces, their
// layouts and themes, their apps' order, names and removal, the pages kept per app, and
// the copies opened from support.
#include "app/live/controller.h"

#include "app/live/state.h"
#include "app/log.h"

#include "core/json.h"
#include "host/space/app_folders.h"
#include "host/space/look.h"
#include "host/turns/work_copy.h"
#include "app/live/kept_conversations.h"

#include <algorithm>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

// ---- spaces and apps ------------------------------------------------------------------------

std::string Live::free_space_id(fs::path const& root, std::string const& name) {
    // Ids double as folder names: remove_space builds its path from root / "spaces" / id. The name
    // is therefore trimmed and slugged first, and the result is made unique against that
    // directory, not against the order kept in the preferences.
    return space_file::unique_id(space_file::slug(trimmed(name), "space"), root / "spaces");
}

// The name and the current order are checked before the host makes anything, so a failure there
// leaves no new space behind. Then the space file is written, and the preferences come last,
// through choose_space, which needs the space to be in the host's list by then.
Result<std::string> Live::create_space(std::string const& name, std::string const& letter, std::string const& color) {
    auto given = trimmed(name);
    if (given.empty())
        return tl::unexpected(Error::failed("a space needs a name"));
    auto id = free_space_id(root(), given);
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    auto space = m_state->host->create_space(id);
    if (!space)
        return tl::unexpected(space.error());
    space_file::SpaceFile file;
    file.name = given;
    file.letter = space_file::letter_of(letter, given);
    file.color = color;
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return tl::unexpected(saved.error());
    order->push_back(id);
    // Set in memory here; choose_space below saves the preferences, so the new order and the new
    // choice reach the disk in one write.
    m_state->preferences.spaces = std::move(*order);
    if (auto chosen = choose_space(id); !chosen)
        return tl::unexpected(chosen.error());
    return id;
}

// The file is read first and written back whole, so the layout, theme, app order and pages it
// holds outlive a change of name, letter or color.
Result<void> Live::edit_space(std::string const& id, std::string const& name, std::string const& letter,
                              std::string const& color) {
    auto given = trimmed(name);
    if (given.empty())
        return tl::unexpected(Error::failed("a space needs a name"));
    auto space = m_state->host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file(*space);
    // Compared before file.name is overwritten; afterwards the two would be equal and no rename
    // would be recorded.
    bool renamed = given != file.name;
    file.name = given;
    file.letter = space_file::letter_of(letter, given);
    file.color = color;
    if (space->link()) {
        // The cloud takes the look first (and logs a new name there); a refusal leaves the
        // file as it was.
        auto sent = zorv_host::space::set_look(*space, {file.name, file.letter, file.color});
        if (!sent)
            return sent;
    }
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return saved;
    // The rename goes to the activity log only once the new name is kept.
    if (renamed && !space->link())
        return zorv_host::space::record_rename(*space, given);
    return {};
}

// Works from the folder outwards: the folder goes to the Trash, the id leaves the order, a home
// space is made if none is left, the choice moves on, and one save keeps it all. Returns the space
// to show next, which is still the current one when another space was removed.
Result<std::string> Live::remove_space(std::string const& id) {
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    auto at = std::find(order->begin(), order->end(), id);
    if (at == order->end())
        return tl::unexpected(Error::failed("there is no space " + id));
    // By now the id has been found in the order. An unknown id returned above, before a path was
    // made from it and before anything was closed or moved.
    auto folder = root() / "spaces" / id;
    // Closing lets go of the store before its folder moves; when the Trash refuses the
    // folder, the space opens again at once so that its apps go on running.
    m_state->host->close_space(id);
    // A missing trash function becomes an error like a refusal, so both take the path below that
    // opens the space again.
    auto trashed = m_state->mac.trash ? m_state->mac.trash(folder) : tl::unexpected(Error::failed("there is no Trash on this computer"));
    if (!trashed) {
        // The caller gets the Trash's error either way; a failed reopening is just logged.
        if (auto reopened = m_state->host->space(id); !reopened)
            log::failed("a space that stayed didn't open again", reopened.error());
        return tl::unexpected(trashed.error());
    }
    // Taken before the erase, which invalidates the iterator; the choice of a neighbour below
    // needs the old position.
    auto index = static_cast<std::size_t>(at - order->begin());
    order->erase(at);
    // The order is not left empty. The home space is made after the old folder has moved away, so
    // when the home space itself was the last one, its id is free to be used again.
    if (order->empty()) {
        auto made = m_state->host->create_space(zorv_host::home_space);
        if (!made)
            return tl::unexpected(made.error());
        order->push_back(zorv_host::home_space);
    }
    // The space before the removed one takes over, or the new first one when the first was
    // removed. With a, b, c: removing c (index 2) picks min(1, 1), which is b; removing a (index
    // 0) picks b too. The order holds at least one id here, so size() - 1 can't wrap around.
    if (m_state->preferences.space == id)
        m_state->preferences.space = (*order)[index == 0 ? 0 : std::min(index - 1, order->size() - 1)];
    m_state->preferences.spaces = std::move(*order);
    if (auto saved = m_state->preferences.save(root()); !saved)
        return tl::unexpected(saved.error());
    return m_state->preferences.space;
}

// The id is checked against the host's list, not the order in the preferences. The save at the end
// writes the whole preferences, which is why create_space and keep_opened_space set their new
// order first and leave the saving to this call.
Result<void> Live::choose_space(std::string const& id) {
    auto listed = m_state->host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    if (std::find(listed->begin(), listed->end(), id) == listed->end())
        return tl::unexpected(Error::failed("there is no space " + id));
    m_state->preferences.space = id;
    // The job holds its own share of the host and a copy of the id, as it may run after this call
    // has returned. The choice doesn't wait for it.
    if (m_state->checker_asked)
        m_state->pool.post([host = m_state->host, id] { write_generated_ahead(*host, id); });
    return m_state->preferences.save(root());
}

Result<void> Live::reorder_spaces(std::vector<std::string> const& ids) {
    auto listed = m_state->host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    // When the order cannot be written the one in memory stays the one on disk, so that
    // the window never shows an order the next start would not have.
    auto before = m_state->preferences.spaces;
    // The host's current list goes in beside the window's ids, as spaces may have come or gone
    // since the window read them.
    m_state->preferences.spaces = space_file::in_order(ids, *listed);
    auto saved = m_state->preferences.save(root());
    if (!saved)
        m_state->preferences.spaces = std::move(before);
    return saved;
}

// An id already in the order keeps its place and isn't added twice, so opening the same space
// again just chooses it. The order is saved by choose_space.
Result<void> Live::keep_opened_space(std::string const& id) {
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    if (std::find(order->begin(), order->end(), id) == order->end())
        order->push_back(id);
    m_state->preferences.spaces = std::move(*order);
    return choose_space(id);
}

// Reads the file, changes one field and writes it all back; starting from an empty SpaceFile would
// lose the name, the theme and the pages.
Result<void> Live::choose_layout(std::string const& id, LayoutPreset layout) {
    auto space = m_state->host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    file.layout = layout;
    return space_file::save_space_file(*space, file);
}

// Works on the host it is given and touches no preferences. An empty choice takes the space's own
// theme away, the same state keep_theme_of_all_spaces leaves its spaces in.
Result<void> Live::set_own_theme(zorv_host::Host& host, std::string const& id, std::optional<zorv_core::theme::ThemeChoice> choice) {
    auto space = host.space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    file.theme = std::move(choice);
    return space_file::save_space_file(*space, file);
}

Result<void> Live::keep_theme(std::string const& id, zorv_core::theme::ThemeChoice const& choice) {
    return set_own_theme(*m_state->host, id, choice);
}

// Makes the choice the theme in the preferences, together with its file's content if one is found,
// then clears the spaces' own themes, which would otherwise still stand beside it.
Result<void> Live::keep_theme_of_all_spaces(zorv_core::theme::ThemeChoice const& choice) {
    std::optional<json::Value> content;
    auto order = space_order();
    // The content already held belongs to this very theme id, so no space has to be searched. This
    // also keeps the theme when no space holds its file any more.
    if (choice.id == m_state->preferences.theme.choice.id && m_state->preferences.theme.file) {
        content = m_state->preferences.theme.file;
    } else {
        if (!order)
            return tl::unexpected(order.error());
        // Spaces are searched in their order and the first file with the id wins: the inner break
        // leaves the files, the outer one the spaces. A space that won't open is skipped, but a
        // matching file that can't be parsed ends the call before the preferences change. With no
        // match the choice is kept without content.
        for (auto const& id : *order) {
            auto space = m_state->host->space(id);
            if (!space)
                continue;
            for (auto const& file : space_file::theme_files(*space)) {
                if (file.spec.id != choice.id)
                    continue;
                auto parsed = json::parse(file.text);
                if (!parsed)
                    return tl::unexpected(Error::failed(parsed.error().to_string()).context("read the theme " + choice.id));
                content = std::move(*parsed);
                break;
            }
            if (content)
                break;
        }
    }
    // Saved before the spaces are touched, so that when this write fails they still have their own
    // themes.
    m_state->preferences.theme = {choice, std::move(content)};
    if (auto saved = m_state->preferences.save(root()); !saved)
        return saved;
    if (!order)
        return tl::unexpected(order.error());
    for (auto const& id : *order) {
        auto space = m_state->host->space(id);
        if (!space)
            continue;
        auto file = space_file::space_file_in(space->id(), space->folder());
        // Spaces without a theme of their own need no change, so their files aren't written again.
        if (!file.theme)
            continue;
        file.theme.reset();
        if (auto saved = space_file::save_space_file(*space, file); !saved)
            return saved;
    }
    return {};
}

// The order asked for is settled against the manifests found now; when they can't be listed, the
// old order stays in the file.
Result<void> Live::reorder_apps(std::string const& id, std::vector<std::string> const& ids) {
    auto space = m_state->host->space(id);
    if (!space)
        return tl::unexpected(space.error());
    auto file = space_file::space_file_in(space->id(), space->folder());
    auto manifests = zorv_host::space::apps(*space);
    if (!manifests)
        return tl::unexpected(manifests.error());
    file.apps = space_file::app_order(ids, *manifests);
    return space_file::save_space_file(*space, file);
}

namespace {

// The app's name for messages: its manifest's, or its id.
std::string app_name_of(zorv_host::Host& host, std::string const& space_id, std::string const& app) {
    // Neither a space that won't open nor an app without a readable manifest is an error here:
    // both fall through to the id, so a message can always be worded.
    if (auto space = host.space(space_id))
        if (auto manifest = zorv_host::space::app(*space, app))
            return manifest->name;
    return app;
}

}

// Runs on the pool with its own shares of the host and the chats, so it doesn't reach into the
// live state. Removing the app decides the result; what follows tidies its conversations, and
// trouble there is logged while the caller still hears of success.
Task<Result<void, std::string>> Live::remove_app(std::string const& space_id, std::string const& app) {
    return spawn(m_state->pool, [host = m_state->host, chats = m_state->chats, space_id, app]() -> Result<void, std::string> {
        // Read while the app still has its manifest; after the removal the messages could show
        // just its id.
        auto name = app_name_of(*host, space_id, app);
        auto fallback = name + " stays. Try again.";
        auto space = host->space(space_id);
        if (!space)
            return tl::unexpected(in_words(space.error(), "an app stayed", fallback));
        auto removed = zorv_host::apps::remove_app(*space, app, zorv_host::turns::answer_turn);
        if (!removed)
            return tl::unexpected(in_words(removed.error(), "an app stayed", fallback));
        auto records = chats->load_all(space->folder());
        if (!records) {
            log::failed("a conversation about a removed app stayed", records.error());
            return {};
        }
        for (auto const& record : *records) {
            // A conversation that isn't about this app alone is kept.
            if (!chat_loop::conversations::about_only(record, app))
                continue;
            // The work copy goes only after its conversation is gone, so a conversation that
            // stayed keeps the copy it works with.
            if (auto gone = chats->remove(space->folder(), record.id); !gone) {
                log::failed("a conversation about a removed app stayed", gone.error());
            } else if (auto copy = zorv_host::turns::remove_work_copy(*space, record.id); !copy) {
                log::failed("a conversation about a removed app stayed", copy.error());
            }
            // Not being a member and the space being gone show on the space itself.
            if (space->link())
                if (auto dropped = drop_in_cloud(*space, record.id); !dropped && !dropped.error().quiet)
                    log::failed("a conversation about a removed app stayed in tallowin cloud", dropped.error().text);
        }
        return {};
    });
}

Task<Result<void, std::string>> Live::rename_app(std::string const& space_id, std::string const& app, std::string const& name) {
    return spawn(m_state->pool, [host = m_state->host, space_id, app, name]() -> Result<void, std::string> {
        // The name before the change, as the fallback sentence says which name the app keeps.
        auto current = app_name_of(*host, space_id, app);
        auto fallback = current + " keeps its name. Try again.";
        auto space = host->space(space_id);
        if (!space)
            return tl::unexpected(in_words(space.error(), "an app kept its name", fallback));
        auto renamed = zorv_host::apps::rename_app(*space, app, name, zorv_host::turns::answer_turn);
        if (!renamed)
            return tl::unexpected(in_words(renamed.error(), "an app kept its name", fallback));
        return {};
    });
}

// Returns without writing when both the pages and the position in them are unchanged, so calling
// it again with the same history costs a read and no write. An app with no entry yet gets one even
// when its history is empty.
Result<void> keep_pages(zorv_host::space::Space const& space, std::string const& app, zorv_core::pages::PageHistory const& history) {
    auto file = space_file::space_file_in(space.id(), space.folder());
    auto kept = file.pages.find(app);
    if (kept != file.pages.end() && kept->second.pages == history.pages && kept->second.at == history.at)
        return {};
    file.pages[app] = history;
    return space_file::save_space_file(space, file);
}

// Nothing means no history was ever kept for the app, which differs from a kept history without
// pages.
std::optional<zorv_core::pages::PageHistory> kept_pages(zorv_host::space::Space const& space, std::string const& app) {
    auto file = space_file::space_file_in(space.id(), space.folder());
    auto kept = file.pages.find(app);
    if (kept == file.pages.end())
        return std::nullopt;
    return kept->second;
}

// The copy gets a space file of its own before it is listed and chosen, so its name already tells
// it apart from the original: a look named "Budget" becomes "Budget, sent to support", and without
// a kept look it is "A space, sent to support".
Result<std::string> Live::open_support_copy(std::string const& reference) {
    auto id = m_state->cloud->open_support_copy(*m_state->host, reference);
    if (!id)
        return tl::unexpected(error_of(id.error()));
    auto space = m_state->host->space(*id);
    if (!space)
        return tl::unexpected(space.error());
    auto look = zorv_host::space::kept_look(*space);
    space_file::SpaceFile file;
    file.name = (look ? look->name : std::string("A space")) + ", sent to support";
    file.letter = space_file::letter_of("", file.name);
    file.color = "graphite";
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return tl::unexpected(saved.error());
    if (auto kept = keep_opened_space(*id); !kept)
        return tl::unexpected(kept.error());
    return *id;
}

}
