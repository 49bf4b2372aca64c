/*
 * Carries one map of base versions through the end of a turn and decides whether the agent's
 * folders are applied or handed back. The themes are merged first, since that can rewrite the
 * folder and move its base before the draft is taken from both. Each drafted folder's base sources
 * are then compared with the space's newest: one difference sends the turn back through sent_back,
 * otherwise finish_draft applies it. Both ends save the bases, so the next turn starts from what
 * the folders now hold.
 */
#include "host/turns/finish.h"

#include "core/app.h"
#include "core/atomic_file.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/utf8.h"
#include "host/disk.h"
#include "host/space/app_folders.h"
#include "host/space/generated.h"
#include "host/space/layout.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "host/turns/change.h"
#include "host/turns/draft.h"
#include "host/space/generated.h"

#include <algorithm>
#include <set>

namespace zorv_host::turns {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

// Both lack the path, or both hold the same bytes.
bool agree(Files const& a, Files const& b, std::string const& path) {
    auto const x = a.find(path);
    auto const y = b.find(path);
    if (x == a.end() || y == b.end())
        return (x == a.end()) == (y == b.end());
    return x->second == y->second;
}

// Takes the space's changes of the themes into the agent's when the two changed different
// files; leaves the agent's themes alone when both changed the same one.
Result<void> merge_themes(WorkCopy const& copy, Bases& bases) {
    std::string const id = space::themes_app;
    auto base = ZORV_TRY(made_from(copy, bases, id));
    auto newest = ZORV_TRY(space::sources(copy.space, id));
    auto now = ZORV_TRY(current(copy, id));
    // With only one side changed there is nothing to merge: either the agent left the themes
    // alone, or the space still holds what the agent started from.
    if (now == base || newest.files == base)
        return {};
    auto merged = now;
    std::set<std::string> paths;
    for (auto const& [path, bytes] : newest.files)
        paths.insert(path);
    for (auto const& [path, bytes] : base)
        paths.insert(path);
    for (auto const& path : paths) {
        if (agree(newest.files, base, path))
            continue;
        // A file changed on both sides ends the merge even when both wrote the same bytes. Nothing
        // is placed before the loop is through, so the agent's folder and its base stay as they
        // were. Example: the space changed a.css and the agent b.css, so a.css is taken and b.css
        // kept; had the agent changed a.css too, neither would move.
        if (!agree(merged, base, path))
            return {};  // the agent changed it too: no merge
        if (auto found = newest.files.find(path); found != newest.files.end())
            merged[path] = found->second;
        else
            merged.erase(path);
    }
    ZORV_TRY(space::place_app(copy.space, copy.dir, id, merged));
    auto again = ZORV_TRY(space::sources(copy.space, id));
    // The base moves with the merged folder. Against the old base, the files just taken from the
    // space would count as edits of the agent.
    if (again.version)
        bases[id] = *again.version;
    return save_bases(copy, bases);
}

// A free id for an app the agent made whose id another conversation took meanwhile.
Result<std::string> free_id(WorkCopy const& copy, std::string const& id) {
    auto recorded = ZORV_TRY(space::recorded_apps(copy.space));
    auto taken = [&](std::string const& candidate) {
        // An id is taken when it is reserved, recorded in the space, or present as an entry in
        // either folder. symlink_status does not follow links, so a dangling link counts as taken
        // too.
        return candidate == zorv_core::app::layout_app || candidate == "chat" ||
               std::find(recorded.begin(), recorded.end(), candidate) != recorded.end() ||
               fs::exists(fs::symlink_status(copy.dir / candidate)) ||
               fs::exists(fs::symlink_status(copy.space.apps_dir() / candidate));
    };
    if (!taken(id))
        return id;
    // Numbering starts at 2: with "notes" and "notes-2" taken, the result is "notes-3".
    for (int n = 2;; ++n)
        if (auto candidate = id + "-" + std::to_string(n); !taken(candidate))
            return candidate;
}

// Sets the manifest's id of a moved app, keeping its other members as they are.
Result<void> rename_manifest(fs::path const& folder, std::string const& id) {
    auto const path = folder / "app.json";
    auto text = disk::read_file(path);
    // A manifest that can't be read or is no JSON object is left as it is, and the move still
    // succeeds.
    if (!text)
        return {};
    auto parsed = zorv_core::json::parse(*text);
    if (!parsed || !parsed->object())
        return {};
    auto object = *parsed->object();
    bool found = false;
    // No break here: if the key "id" is repeated, each one gets the new id, so no old one is left
    // behind.
    for (auto& member : object.members)
        if (member.key == "id") {
            member.value = zorv_core::json::Value(id);
            found = true;
        }
    if (!found)
        object.add("id", id);
    return zorv_core::atomic_file::write(path, zorv_core::json::pretty(object));
}

// Gives the agent's new app another folder and id, and returns the problem that tells the agent
// so. It has to run before sent_back places the other app, which goes into the folder this one
// leaves. The support files are written after the manifest has its new id.
Result<Diagnostic> move_aside(WorkCopy const& copy, std::string const& id) {
    auto candidate = ZORV_TRY(free_id(copy, id));
    std::error_code ec;
    fs::rename(copy.dir / id, copy.dir / candidate, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("move " + id + " aside in " + copy.dir.string()));
    ZORV_TRY(rename_manifest(copy.dir / candidate, candidate));
    ZORV_TRY(space::write_support_files(copy.space, copy.dir / candidate));
    return Diagnostic{candidate + "/app.json",
                      "Another conversation made an app in " + id + "/ while you worked, and that app is not yours to "
                      "change. Your new app needs a folder name of its own, so tallowin moved it to " + candidate +
                      "/ and set its id to \"" + candidate + "\". Give it a name in app.json that tells it apart, and "
                      "leave " + id + "/ as it is.",
                      1, 1};
}

}

Result<turn_outcome::Problems> sent_back(WorkCopy const& copy, Bases bases, std::vector<std::string> const& ids) {
    std::vector<Diagnostic> problems;
    for (auto const& id : ids) {
        auto base = ZORV_TRY(made_from(copy, bases, id));
        // An empty base means the agent made this app itself, so its work is kept under another
        // id. An app with a base is overwritten with the newest sources, and the agent has to
        // repeat its change. The layout app takes this branch even without a base, because its id
        // is fixed.
        if (id == zorv_core::app::layout_app || !base.empty())
            problems.push_back(Diagnostic{id + "/app.json",
                                          space::app_name(copy.space, id) + " changed while you worked: its folder now "
                                          "holds how it is now. Make your change to it again.",
                                          1, 1});
        else
            problems.push_back(ZORV_TRY(move_aside(copy, id)));
        auto newest = ZORV_TRY(space::sources(copy.space, id));
        ZORV_TRY(space::place_app(copy.space, copy.dir, id, newest.files));
        // When the space holds no sources for the id, the base entry goes too. made_from then
        // gives empty sources for it, which agrees with the folder having none.
        if (newest.version && !newest.files.empty())
            bases[id] = *newest.version;
        else
            bases.erase(id);
    }
    ZORV_TRY(save_bases(copy, bases));
    return rejected(std::move(problems));
}

Result<TurnOutcome> finish_turn_choosing(WorkCopy const& copy, std::string const& author, std::string const& description,
                                         WhoSeesLayout who_sees) {
    if (auto unreached = unreached_turn(copy.space))
        return TurnOutcome{std::move(*unreached)};
    auto bases_now = ZORV_TRY(bases(copy));
    ZORV_TRY(merge_themes(copy, bases_now));
    auto drafted = ZORV_TRY(draft(copy, bases_now));

    std::vector<std::string> changed;
    for (auto const& id : drafted.apps) {
        auto newest = ZORV_TRY(space::sources(copy.space, id));
        // A new app has no base, so its made_from is empty and differs from the newest sources
        // only if the space has meanwhile gained an app of that id.
        if (drafted.made_from[id] != newest.files)
            changed.push_back(id);
    }
    // One changed app sends the whole turn back; the agent's other folders stay as edited but are
    // not applied.
    if (!changed.empty())
        return TurnOutcome{ZORV_TRY(sent_back(copy, bases_now, changed))};

    bool const layout_changed =
        std::find(drafted.apps.begin(), drafted.apps.end(), zorv_core::app::layout_app) != drafted.apps.end();
    WhoSeesLayout seen = WhoSeesLayout::Everyone;
    auto const layout = space::layout_seen(copy.space);
    if (layout.shared) {
        // Someone who may not change the shared layout, or who has a layout of their own, gets
        // OnlyMe whatever was passed in who_sees. The question is asked only when the layout
        // changed and no choice was given, and it returns before finish_draft, so nothing is
        // applied yet.
        if (!layout.may_change || layout.own)
            seen = WhoSeesLayout::OnlyMe;
        else if (who_sees != WhoSeesLayout::Unchosen)
            seen = who_sees;
        else if (layout_changed)
            return TurnOutcome{turn_outcome::AskWhoSeesLayout{}};
        else
            seen = WhoSeesLayout::OnlyMe;
    }

    TurnDetails details{author, description, std::nullopt, seen};
    // A folder name that is not valid UTF-8 is left out of the details rather than failing the
    // turn.
    auto const name = copy.dir.filename().native();
    if (zorv_core::utf8::is_valid(name))
        details.conversation = name;
    auto result = ZORV_TRY(finish_draft(copy, drafted, details));

    if (auto const* landed = std::get_if<finished::Landed>(&result)) {
        // The landed versions become the bases, or the agent's own change would look like someone
        // else's in its next turn.
        for (auto const& [id, version] : landed->versions)
            bases_now[id] = version;
        ZORV_TRY(save_bases(copy, bases_now));
        ZORV_TRY(space::write_space_brief_in(copy.space, copy.dir));
        turn_outcome::Landed out{landed->apps, std::nullopt};
        if (layout_changed && std::find(landed->apps.begin(), landed->apps.end(), zorv_core::app::layout_app) != landed->apps.end())
            out.layout = seen;
        return TurnOutcome{std::move(out)};
    }
    if (std::holds_alternative<finished::Unchanged>(result))
        return TurnOutcome{turn_outcome::NoChange{}};
    if (auto const* rejected_ = std::get_if<finished::Rejected>(&result))
        return TurnOutcome{rejected(rejected_->problems)};
    // Moved is the one alternative left. It is handled like the changes found above, for apps that
    // finish_draft itself reports as changed in the space.
    return TurnOutcome{ZORV_TRY(sent_back(copy, bases_now, std::get<finished::Moved>(result).apps))};
}

}
