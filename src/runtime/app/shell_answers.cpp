/*
 * Passes the shell's answer to a pick or a save into the app's script, through a shared step that
 * calls the script entry, reports a failed call and flushes the loop either way.
 */
#include "runtime/app/shell_answers.h"

#include "core/files_json.h"

#include <filesystem>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

namespace {

void settle(Loop& loop, char const* entry, std::vector<json::Value> arguments) {
    if (auto settled = call(loop, entry, std::move(arguments)); !settled) {
        tree::Batch batch;
        bool force = false;
        report(loop, settled.error(), batch, force);
    }
    flush(loop);
}

}

void settle_pick(Loop& loop, command::Picked picked) {
    auto& pending = loop.shared->pending_pick;
    if (!pending || pending->id != picked.pick)
        return;
    auto pick = std::move(*pending);
    // Cleared before the script is called, so a pick set during that call isn't wiped.
    pending.reset();
    json::Array files;
    json::Value refusal(nullptr);
    // No paths, or an empty list, settles with no files and a null refusal; a failed keep settles
    // with no files and its reason.
    if (picked.paths && !picked.paths->empty()) {
        std::vector<std::filesystem::path> paths(picked.paths->begin(), picked.paths->end());
        auto kept = loop.setup.data->keep_files(std::move(paths), pick.accepted);
        if (kept)
            for (auto const& file : *kept)
                files.push_back(zorv_core::files::to_json(file));
        else
            refusal = json::Value(kept.error());
    }
    settle(loop, "settlePick", {json::Value(pick.id), json::Value(std::move(files)), std::move(refusal)});
}

void settle_save(Loop& loop, command::Saved saved) {
    // A text outcome reaches the script as false with the reason, a flag as itself with null.
    auto const* refusal = std::get_if<std::string>(&saved.outcome);
    auto const* made = std::get_if<bool>(&saved.outcome);
    settle(loop, "settleSave",
           {json::Value(saved.save), json::Value(made && *made), refusal ? json::Value(*refusal) : json::Value(nullptr)});
}

}
