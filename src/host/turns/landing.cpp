/*
 * Keeps one JSON file per turn in a hidden folder of the space, listing the ids whose folders the
 * turn will place. A mark still there at recovery names folders to write again from the recorded
 * sources.
 */
#include "host/turns/landing.h"

#include "core/atomic_file.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/log.h"
#include "host/disk.h"
#include "host/space/sources.h"
#include "host/turns/work_copy.h"

#include <algorithm>

namespace zorv_host::turns {

namespace fs = std::filesystem;
using zorv_core::Result;

namespace {

fs::path marks_dir(space::Space const& space) { return space.folder() / ".zorv-landings"; }

// A mark names a handful of app ids.
constexpr std::size_t mark_limit = 1u << 20;

}

Result<void> mark_landing(space::Space const& space, std::string const& turn, std::vector<std::string> const& ids) {
    // The turn id becomes part of a path, so one that is no plain file name is refused before
    // anything is made.
    if (!disk::is_plain_name(turn + ".json"))
        return tl::make_unexpected(zorv_core::Error::failed("a turn id can't name a file: " + turn));
    ZORV_TRY(disk::make_folders(space.folder(), marks_dir(space)));
    std::vector<std::string> const listed(ids.begin(), ids.end());
    return zorv_core::atomic_file::write(marks_dir(space) / (turn + ".json"), zorv_core::json::compact(zorv_core::json::strings(listed)));
}

// A failed removal is only logged, as a leftover mark just has its folders written again. A mark
// that isn't there gives no warning.
void clear_landing(space::Space const& space, std::string const& turn) {
    std::error_code ec;
    fs::remove(marks_dir(space) / (turn + ".json"), ec);
    if (ec)
        zorv_core::log::warn("zorv-host: remove the landing mark of " + turn + ": " + ec.message());
}

Result<void> finish_interrupted_landings(space::Space const& space) {
    if (!disk::is_folder(marks_dir(space)))
        return {};
    std::error_code ec;
    std::vector<fs::path> marks;
    for (auto const& entry : fs::directory_iterator(marks_dir(space), ec))
        marks.push_back(entry.path());
    std::sort(marks.begin(), marks.end());
    // A mark that can't be read or parsed yields no ids and is removed like the others. Entries
    // that are no folder id are skipped.
    for (auto const& mark : marks) {
        std::vector<std::string> ids;
        if (auto text = disk::read_file(mark, mark_limit)) {
            auto parsed = zorv_core::json::parse(*text);
            if (parsed && parsed->array())
                for (auto const& id : *parsed->array())
                    if (id.string() && is_folder_id(*id.string()))
                        ids.push_back(*id.string());
        }
        // The mark goes only after its folders are written: a failure here returns early and keeps
        // it for the next run.
        ZORV_TRY(space::refresh_apps(space, ids));
        fs::remove_all(mark, ec);
    }
    return {};
}

}
