// files: an app's sources on disk. An app folder holds app.json, app.tsx and any further
// source files in sub-folders; names beginning with "." (such as the generated .zorv/) and
// the top-level briefs AGENTS.md and CLAUDE.md are not sources, so collecting never reads
// them and writing never removes them.
//
// Unchanged files are never rewritten, so a file whose content did not change keeps its
// modification time. A source key whose path has a part other than a plain name (a root,
// "." or "..") is never written, and links are neither read nor followed.
#pragma once

#include "core/result.h"
#include "data/store/change_set.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::syntax {
class Frontend;
}

namespace zorv_host::files {

using Sources = std::map<std::string, std::string>;

// Adds the source files under `folder` to `sources`, keyed by their path relative to
// `root` joined with "/". "read <path>" for a folder or file that can't be read.
zorv_core::Result<void> collect(std::filesystem::path const& root, std::filesystem::path const& folder, Sources& sources);
zorv_core::Result<Sources> collect(std::filesystem::path const& folder);

// Makes `folder` hold exactly `sources`: removes the other source files (and the folders
// they leave empty, never `folder` itself), then writes what differs.
zorv_core::Result<void> write_sources(std::filesystem::path const& folder, Sources const& sources);

// Writes one generated file unless it already holds exactly these bytes, atomically.
zorv_core::Result<void> write_if_changed(std::filesystem::path const& path, std::string_view bytes);

// New files synced together. While a batch is open on a thread, each file that
// write_sources and write_if_changed make anew below the batch's folder on that thread is
// written in place and not synced; finish() then syncs all of them and the folders that
// hold them, several at once, so that filling an emptied folder with many files waits for
// a few flushes of the disk rather than two for each file. A file that already exists is
// still replaced atomically and synced at once, as outside a batch (so a planted link is
// replaced, never written through). Only for a folder that nothing vouches for before
// finish() has returned, such as a working copy being refilled before its base file is
// saved: a crash before then may leave its new files short.
class SyncBatch {
public:
    explicit SyncBatch(std::filesystem::path folder);
    SyncBatch(SyncBatch const&) = delete;
    SyncBatch& operator=(SyncBatch const&) = delete;
    ~SyncBatch();  // closes the batch; what finish() did not sync stays unsynced

    // Syncs every file the batch made and every folder from theirs up to the batch's own;
    // "sync <path>: ..." for the first that failed. The batch takes no more files after it.
    zorv_core::Result<void> finish();

    // Whether a file at `path` joins the batch: below its folder, before finish().
    bool takes(std::filesystem::path const& path) const;
    void add(std::filesystem::path path) { m_files.push_back(std::move(path)); }

private:
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_files;
    SyncBatch* m_outer = nullptr;
    bool m_finished = false;
};

// The change that records `sources` for the app, made from `made_from`, with the SQL
// templates of its files for the store's plans.
zorv_data::store::SourcesChange code_change(zorv_check::syntax::Frontend& frontend, std::string app,
                                            std::optional<zorv_data::store::ChangeId> made_from, Sources sources);

}
